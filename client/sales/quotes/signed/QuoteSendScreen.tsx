import type { JsonObject, SignedQuote } from '../../../core';
import { useFrame } from '../../../frame';
import { SalesEmailScreen } from '../../sending';

// "Envoyer le devis {number}": the shared e-mail form, on the quote's draft and request.
export function QuoteSendScreen({ quote, initial }: { quote: SignedQuote; initial: JsonObject | null }) {
  const { frame } = useFrame();
  const api = frame.core.api;
  return (
    <SalesEmailScreen
      screen="devis-envoi"
      objectId={quote.id}
      title={(draft) => `Envoyer le devis ${draft?.quoteNumber ?? quote.number ?? ''}`}
      initial={initial}
      readDraft={() => api.quoteEmailDraft(quote.id)}
      prepare={(request) => api.prepareQuoteEmail(quote.id, request)}
      awaited={(form) => ({ kind: 'quote', quote, form })}
      context="general"
      backLabel="Retour au devis"
      toDocument={() => frame.go({ name: 'devis-signe', quote })}
    />
  );
}
