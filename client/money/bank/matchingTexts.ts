// The words of "À pointer": signed amounts, what each proposal and each match says, and the
// amount noted when the owner picks another invoice.
import { formatAmount, formatDate } from '../../core';

/** 12000 → "+ 120,00 €"; -6240 → "− 62,40 €" (U+2212 and a space). */
export function signedAmount(cents: number): string {
  return cents < 0 ? `− ${formatAmount(-cents)}` : `+ ${formatAmount(cents)}`;
}

export type ProposalWords =
  | { kind: 'PAIEMENT_CREE'; invoiceNumber: string; clientName: string; restCents: number }
  | { kind: 'PAIEMENT_RELIE'; invoiceNumber: string | null; paidOn: string }
  | { kind: 'RECETTE_SANS_FACTURE' }
  | { kind: 'URSSAF' }
  | { kind: 'TVA'; paidUntil: string };

/** The line under an operation, after "→ ". */
export function proposalText(p: ProposalWords): string {
  switch (p.kind) {
    case 'PAIEMENT_CREE':
      return `Facture ${p.invoiceNumber} · ${p.clientName} · reste ${formatAmount(p.restCents)}`;
    case 'PAIEMENT_RELIE':
      return `Déjà noté à la main le ${formatDate(p.paidOn)} (${p.invoiceNumber ?? 'la facture'})`;
    case 'RECETTE_SANS_FACTURE':
      return 'Aucune facture ne correspond';
    case 'URSSAF':
      return 'Cotisations URSSAF : choisissez la période';
    case 'TVA':
      return `TVA payée jusqu'au ${formatDate(p.paidUntil)}`;
  }
}

/** What a recent match says. */
export function matchedText(kind: string, invoiceNumber: string | null): string {
  const number = invoiceNumber ?? 'la facture';
  switch (kind) {
    case 'PAIEMENT_CREE':
      return `Paiement noté sur ${number}`;
    case 'PAIEMENT_RELIE':
      return `Relié au paiement de ${number}`;
    case 'RECETTE_SANS_FACTURE':
      return 'Recette sans facture';
    case 'URSSAF':
      return 'Cotisations URSSAF payées';
    case 'TVA':
      return 'TVA payée';
    default:
      return 'Ignorée';
  }
}

/** A payment never passes the operation nor what the invoice still asks. */
export function otherInvoiceAmount(operationCents: number, restCents: number): number {
  return Math.min(operationCents, restCents);
}

export function matchingTitle(count: number | null): string {
  return count === null ? 'À pointer' : `À pointer (${count})`;
}
