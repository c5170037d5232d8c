import type { Invoice, JsonObject } from '../../../core';
import { useFrame } from '../../../frame';
import { SalesEmailScreen } from '../../sending';

// "Envoyer la facture {number}" / "Envoyer l'avoir {number}": the shared e-mail form, on the
// invoice's draft and request.
export function InvoiceSendScreen({ invoice, initial }: { invoice: Invoice; initial: JsonObject | null }) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const what = invoice.kind === 'AVOIR' ? "l'avoir" : 'la facture';
  return (
    <SalesEmailScreen
      screen="facture-envoi"
      objectId={invoice.id}
      title={(draft) => `Envoyer ${what} ${draft?.invoiceNumber ?? invoice.number ?? ''}`}
      initial={initial}
      readDraft={() => api.invoiceEmailDraft(invoice.id)}
      prepare={(request) => api.prepareInvoiceEmail(invoice.id, request)}
      awaited={(form) => ({ kind: 'invoice', invoice, form })}
      context="facture"
      backLabel="Retour à la facture"
      toDocument={() => frame.go({ name: 'facture-emise', invoice })}
    />
  );
}
