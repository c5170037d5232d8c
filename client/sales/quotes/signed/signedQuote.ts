import {
  formatAmount,
  formatDate,
  formatDepositPercent,
  formatInstantDate,
  formatInstantTime,
  formatQuantityUnit,
  type Acceptance,
  type Deposit,
  type SignedQuote,
  type Unit,
} from '../../../core';
import type { ActionRank, Tone } from '../../../ui';
import { displayStateText } from '../quoteTexts';

// A signed quote as the lifecycle reads it (the record with its invoice, deposits and last
// e-mail, and the acceptance result, both core contracts), and the pure decisions of the
// signed quote screen (its state lines, its primary button and the others, in order).

export {
  DEPOSIT_STATES,
  acceptanceSchema,
  signedQuoteSchema,
  type Acceptance,
  type Deposit,
  type SignedQuote,
} from '../../../core';

export const depositStateText = (state: Deposit['state']): { text: string; tone: Tone | 'neutral' } => {
  switch (state) {
    case 'BROUILLON':
      return { text: 'Brouillon', tone: 'neutral' };
    case 'PAYEE':
      return { text: 'Payé', tone: 'ok' };
    case 'EN_RETARD':
      return { text: 'En retard', tone: 'pending' };
    case 'ANNULEE_PAR_AVOIR':
      return { text: 'Annulé par un avoir', tone: 'neutral' };
    case 'A_REMBOURSER':
      return { text: 'Trop payé : à rembourser', tone: 'pending' };
    default:
      return { text: 'À payer', tone: 'pending' };
  }
};

/** A deposit counts once asked for, until a credit note cancels it. */
export const isActiveDeposit = (d: Deposit): boolean => d.state !== 'BROUILLON' && d.state !== 'ANNULEE_PAR_AVOIR';

export type SignedAction =
  'deposit' | 'invoice' | 'send' | 'pdf' | 'accept' | 'refuse' | 'correct' | 'mission' | 'cancel';

export type SignedButton = { action: SignedAction; label: string; rank: ActionRank };

export type SignedSituation = {
  /** An e-mail of this quote waits in its cancel window. */
  sending: boolean;
  /** Its acceptance waits in its cancel window (or runs). */
  accepting: boolean;
  mayDownload: boolean;
  /** The trade pack's mission button, such as "Créer le chantier". */
  missionLabel: string;
};

/**
 * The primary button and the other buttons of the signed quote screen, in their order (the back
 * button aside), each with its rank: invoicing is a link while the deposit comes first, and the
 * cancelling of an accepted quote is destructive, last.
 */
export function signedQuoteButtons(
  quote: SignedQuote,
  s: SignedSituation,
): { primary: SignedButton | null; others: SignedButton[] } {
  const invoice = quote.invoice ?? null;
  const active = (quote.deposits ?? []).filter(isActiveDeposit);
  const signed = quote.status === 'SIGNE';
  const open = signed || quote.status === 'ACCEPTE';
  const invoiceable = quote.status === 'ACCEPTE' && invoice === null;
  const depositFirst = invoiceable && active.length === 0 && quote.depositBp !== null;
  const sendFirst = open && !s.sending && !invoiceable && invoice === null;
  const invoiceLabel = active.length > 0 ? 'Facturer le solde' : 'Facturer ce devis';
  const send = (rank: ActionRank): SignedButton => ({ action: 'send', label: 'Envoyer au client', rank });

  let primary: SignedButton | null = null;
  if (depositFirst)
    primary = {
      action: 'deposit',
      label: `Demander l'acompte de ${formatDepositPercent(quote.depositBp ?? 0)}`,
      rank: 'primary',
    };
  else if (invoiceable) primary = { action: 'invoice', label: invoiceLabel, rank: 'primary' };
  else if (sendFirst) primary = send('primary');

  const others: SignedButton[] = [];
  const other = (action: SignedAction, label: string, rank: ActionRank = 'secondary') =>
    others.push({ action, label, rank });
  if (invoiceable && depositFirst) other('invoice', invoiceLabel, 'tertiary');
  if (invoiceable && !depositFirst)
    other('deposit', active.length > 0 ? 'Demander un autre acompte' : 'Demander un acompte');
  if (open && !s.sending && !sendFirst) others.push(send('secondary'));
  if (s.mayDownload) other('pdf', 'Télécharger le PDF');
  if (signed && !s.accepting) {
    other('accept', 'Le client a accepté');
    other('refuse', 'Le client a refusé');
    other('correct', 'Corriger ce devis');
  }
  if (quote.status === 'ACCEPTE') other('mission', s.missionLabel);
  if (quote.status === 'ACCEPTE' && invoice === null && active.length === 0)
    other('cancel', 'Annuler ce devis', 'destructive');
  return { primary, others };
}

export type StateLine = { text: string; tone: Tone | 'neutral' | 'muted' };

/** The side panel's lines: signing and validity, the state, the sending. */
export function signedQuoteState(
  quote: SignedQuote,
  s: Pick<SignedSituation, 'sending' | 'accepting'>,
  timeZone?: string | null,
): StateLine[] {
  const lines: StateLine[] = [];
  if (quote.signedAt) {
    const validity = quote.validUntil ? ` · valable jusqu'au ${formatDate(quote.validUntil)}` : '';
    lines.push({ text: `Signé le ${formatInstantDate(quote.signedAt, timeZone)}${validity}`, tone: 'muted' });
  }
  lines.push(
    s.accepting
      ? { text: "Accord en cours d'enregistrement…", tone: 'pending' }
      : displayStateText(quote.displayState, quote.validUntil),
  );
  if (s.sending) lines.push({ text: 'Envoi au client en cours…', tone: 'pending' });
  else if (quote.lastEmail)
    lines.push({
      text: `Envoyé le ${formatInstantDate(quote.lastEmail.at, timeZone)} à ${formatInstantTime(quote.lastEmail.at, timeZone)} à ${quote.lastEmail.to}`,
      tone: 'muted',
    });
  return lines;
}

export const invoiceLinkText = (invoice: { number: string | null }): string =>
  invoice.number ? `Facturé : ${invoice.number}` : 'Facture en brouillon : la reprendre';

export const depositLinkText = (d: Deposit): string =>
  d.number
    ? `Acompte ${d.number} · ${formatAmount(d.totalTtcCents ?? 0)} · ${depositStateText(d.state).text}`
    : 'Acompte en brouillon : le reprendre';

const quantity = (label: string, milli: number, unit: Unit): string => `${label} × ${formatQuantityUnit(milli, unit)}`;

/** What an acceptance that was not already recorded tells: reserved stock, what to order, the folder. */
export function acceptanceLines(result: Acceptance): string[] {
  if (result.alreadyAccepted) return [];
  const lines = ['Devis accepté.'];
  if (result.reserved.length > 0)
    lines.push(`Stock réservé : ${result.reserved.map((r) => quantity(r.label, r.qtyMilli, r.unit)).join(', ')}.`);
  for (const m of result.toOrder) lines.push(`À commander : ${quantity(m.label, m.missingMilli, m.unit)}`);
  if (result.folderId) lines.push('Dossier administratif ouvert.');
  return lines;
}

/** The display state is expired: accepting asks first. */
export function expiredAcceptQuestion(quote: SignedQuote): string | null {
  if (quote.displayState !== 'EXPIRE') return null;
  return quote.validUntil
    ? `Ce devis a expiré le ${formatDate(quote.validUntil)}. L'accepter quand même ?`
    : "Ce devis a expiré. L'accepter quand même ?";
}

export const CONFIRMATIONS = {
  refuse: { text: 'Le client a refusé ce devis ? Le devis sera classé « Refusé ».', yes: 'Oui, il a refusé' },
  correct: { text: "Une copie modifiable va s'ouvrir. Ce devis signé sera classé « Remplacé ».", yes: 'Oui, corriger' },
  cancel: { text: 'Annuler ce devis accepté ? Le stock réservé sera rendu.', yes: 'Oui, annuler le devis' },
} as const;

export const SIGNED_TEXTS = {
  replaced: 'Ce devis a été remplacé par une version corrigée.',
  refused: 'Devis classé « Refusé ».',
  cancelled: 'Devis annulé : le stock réservé est rendu.',
  corrected: "Copie prête à corriger. L'ancien devis est classé « Remplacé ».",
  invoiced: "Ce devis a une facture : il ne s'annule plus. Faites plutôt un avoir sur la facture.",
  alreadyAccepted: 'Ce devis était déjà accepté.',
  accepted: 'Accord du client enregistré.',
  pdfMissing: 'Le PDF de ce devis est introuvable.',
} as const;
