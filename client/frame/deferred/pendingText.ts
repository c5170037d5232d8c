// The pending line of an issued invoice: a local operation of that invoice first
// (in this order), else an e-mail of it on its way.
import type { DeferredOperations } from './DeferredOperations';

const INVOICE_OPERATIONS: readonly [string, string][] = [
  ['facture-emission-', 'Émission en cours…'],
  ['facture-avoir-', "Avoir en cours d'émission…"],
  ['facture-correction-', 'Correction en cours…'],
  ['facture-paiement-', "Paiement en cours d'enregistrement…"],
];

export function invoicePendingText(
  deferred: Pick<DeferredOperations, 'isPending' | 'isSending'>,
  invoiceId: string,
): string | null {
  for (const [prefix, text] of INVOICE_OPERATIONS) if (deferred.isPending(prefix + invoiceId)) return text;
  if (deferred.isSending('invoice', invoiceId)) return 'Envoi au client en cours…';
  return null;
}
