import {
  formatAmount,
  formatDate,
  formatInstantDate,
  formatInstantTime,
  PAYMENT_METHOD_LABELS,
  type Invoice,
  type Payment,
} from '../../../core';
import type { ActionRank, Tone } from '../../../ui';
import { fullStateText, kindLabel, type Toned } from '../invoiceTexts';

// The pure decisions of the issued document screen: its title, its primary button and the
// others in order, its side panel, and its history (last e-mail, payments, credit notes,
// reminders), from the record, the pending text of the frame and the downloads flag.

export type IssuedAction = 'correct' | 'send' | 'pdf' | 'pay' | 'credit';
export type IssuedButton = { action: IssuedAction; label: string; rank: ActionRank };

export type IssuedSituation = {
  /** The screen label of a change of this document that waits or runs, or null. */
  pending: string | null;
  mayDownload: boolean;
};

export type PanelLine = { text: string; tone: Tone | 'neutral' | 'muted' };

export type IssuedView = {
  title: string;
  primary: IssuedButton | null;
  others: IssuedButton[];
  panel: PanelLine[];
  /** A credit note's link to the invoice it takes back. */
  credited: { id: string; text: string } | null;
  /** "Ne plus relancer cette facture" or "Reprendre les relances", when offered. */
  remindersToggle: { stop: boolean; label: string } | null;
};

/** The e-invoicing platform's word, as the e-mail wording reads it. */
function platformWord(invoice: Invoice): { sentByPlatform: boolean; refused: boolean } {
  const label = invoice.einvoice?.label ?? null;
  return {
    sentByPlatform: label !== null && label !== 'PAS_ENVOYEE' && label !== 'REJETEE',
    refused: label === 'REJETEE' || label === 'REFUSEE',
  };
}

/** An invoice still open to a credit note: any kind but a credit note, with a line left to take back. */
export const isCreditable = (invoice: Invoice): boolean =>
  invoice.kind !== 'AVOIR' && invoice.lines.some((l) => (l.creditableQtyMilli ?? 0) > 0);

const lastPaidOn = (payments: readonly Payment[]): string | null =>
  payments
    .filter((p) => !p.cancelled)
    .map((p) => p.paidOn)
    .sort()
    .at(-1) ?? null;

/** The full state text of a record, as the list shows it. */
export function recordStateText(invoice: Invoice): Toned {
  return fullStateText({
    status: invoice.status,
    kind: invoice.kind,
    state: invoice.state,
    creditedNumber: invoice.creditedInvoice?.number ?? null,
    dueOn: invoice.dueOn,
    paidOn: lastPaidOn(invoice.payments),
    cancelledBy: invoice.creditNotes.at(-1)?.number ?? null,
  });
}

export function issuedInvoiceView(invoice: Invoice, s: IssuedSituation): IssuedView {
  const credit = invoice.kind === 'AVOIR';
  const label = kindLabel(invoice.kind, invoice.deductions.length);
  const { sentByPlatform, refused } = platformWord(invoice);
  const creditable = isCreditable(invoice);
  const idle = s.pending === null;

  let primary: IssuedButton | null = null;
  if (refused && creditable && idle) primary = { action: 'correct', label: 'Corrigez-la', rank: 'primary' };
  else if (invoice.hasPdf && idle && !sentByPlatform && !refused)
    primary = { action: 'send', label: 'Envoyer au client', rank: 'primary' };

  const others: IssuedButton[] = [];
  if (invoice.hasPdf && idle && primary?.action !== 'send')
    others.push({
      action: 'send',
      label: sentByPlatform ? 'Envoyer une copie par email' : 'Envoyer au client',
      rank: 'secondary',
    });
  if (invoice.hasPdf && s.mayDownload) others.push({ action: 'pdf', label: 'Télécharger le PDF', rank: 'secondary' });
  if (!credit && invoice.balanceCents > 0 && idle)
    others.push({ action: 'pay', label: 'Le client a payé', rank: 'secondary' });
  if (creditable && idle) {
    others.push({ action: 'credit', label: 'Faire un avoir', rank: 'secondary' });
    if (primary?.action !== 'correct')
      others.push({ action: 'correct', label: 'Corriger cette facture', rank: 'secondary' });
  }

  const panel: PanelLine[] = [];
  if (invoice.issuedOn) {
    const due = !credit && invoice.dueOn ? ` · À payer avant le ${formatDate(invoice.dueOn)}` : '';
    panel.push({
      text: `${label} ${credit ? 'émis' : 'émise'} le ${formatDate(invoice.issuedOn)}${due}`,
      tone: 'muted',
    });
  }
  panel.push(s.pending ? { text: s.pending, tone: 'pending' } : recordStateText(invoice));
  if (!credit && invoice.balanceCents !== 0 && invoice.state !== 'ANNULEE_PAR_AVOIR')
    panel.push(
      invoice.balanceCents > 0
        ? { text: `Reste à payer : ${formatAmount(invoice.balanceCents)}`, tone: 'pending' }
        : { text: `Trop payé : ${formatAmount(-invoice.balanceCents)}`, tone: 'pending' },
    );
  if (invoice.correctsInvoice)
    panel.push({ text: `Remplace la facture ${invoice.correctsInvoice.number ?? ''}.`, tone: 'muted' });

  const credited =
    credit && invoice.creditedInvoice
      ? {
          id: invoice.creditedInvoice.id,
          text: `Se rapporte à la facture ${invoice.creditedInvoice.number ?? ''}`,
        }
      : null;

  const followed = !credit && (invoice.state === 'A_PAYER' || invoice.state === 'EN_RETARD');
  const remindersToggle =
    followed && idle
      ? invoice.remindersStopped
        ? { stop: false, label: 'Reprendre les relances' }
        : { stop: true, label: 'Ne plus relancer cette facture' }
      : null;

  return { title: `${label} ${invoice.number ?? ''}`, primary, others, panel, credited, remindersToggle };
}

export type PaymentReminder = Invoice['paymentReminders'][number];

const STEP = { 1: '1re relance', 2: '2e relance', 3: '3e relance' } as Record<number, string>;

/** "dd/mm" of an instant in the device's time zone. */
const dayMonthOf = (at: string): string => formatInstantDate(at).slice(0, 5);

export function reminderText(reminder: PaymentReminder): Toned {
  const step = STEP[reminder.step] ?? `${reminder.step}e relance`;
  switch (reminder.status) {
    case 'A_VALIDER':
      return { text: `${step} prête, à valider`, tone: 'pending' };
    case 'ENVOYEE':
      return { text: `${step} envoyée le ${dayMonthOf(reminder.at)}`, tone: 'ok' };
    case 'ECARTEE':
      return { text: `${step} écartée : la facture a changé`, tone: 'neutral' };
    case 'IGNOREE':
      return { text: `${step} ignorée le ${dayMonthOf(reminder.at)}`, tone: 'neutral' };
    case 'PAS_PARTIE':
      return { text: `${step} pas partie : regardez dans « À valider »`, tone: 'pending' };
    case 'NON_CONFIRMEE':
      return { text: `${step} : envoi non confirmé, regardez dans « À valider »`, tone: 'pending' };
  }
}

export type HistoryView = {
  email: string;
  payments: { id: string; text: string; cancelled: boolean }[];
  creditNotes: { id: string; text: string }[];
  reminders: Toned[];
  stopped: string | null;
};

/** "Historique": the last e-mail (in the organisation's time zone), payments, credit notes, reminders. */
export function historyView(invoice: Invoice, timeZone?: string | null): HistoryView {
  const credit = invoice.kind === 'AVOIR';
  const { sentByPlatform } = platformWord(invoice);
  const last = invoice.lastEmail;
  const email = last
    ? `${credit ? 'Envoyé' : 'Envoyée'} le ${formatInstantDate(last.at, timeZone)} à ${formatInstantTime(last.at, timeZone)} à ${last.to}`
    : sentByPlatform
      ? 'Aucune copie envoyée par email.'
      : credit
        ? 'Pas encore envoyé au client.'
        : 'Pas encore envoyée au client.';
  return {
    email,
    payments: invoice.payments.map((p) => ({
      id: p.id,
      text: `Payé le ${formatDate(p.paidOn)} · ${PAYMENT_METHOD_LABELS[p.method]} · ${formatAmount(p.amountCents)}${p.note ? ` · ${p.note}` : ''}`,
      cancelled: p.cancelled,
    })),
    creditNotes: invoice.creditNotes.map((c) => ({
      id: c.id,
      text: `Avoir ${c.number ?? ''} du ${c.issuedOn ? formatDate(c.issuedOn) : ''} · ${formatAmount(-c.totalTtcCents)}`,
    })),
    reminders: invoice.paymentReminders.map(reminderText),
    stopped: invoice.remindersStopped ? 'Relances arrêtées pour cette facture.' : null,
  };
}

export const ISSUED_TEXTS = {
  pdfMissing: 'Le PDF de cette pièce est introuvable.',
  paymentCancelled: "Paiement annulé : une ligne d'annulation a été ajoutée.",
  remindersStopped: 'Les relances de cette facture sont arrêtées.',
  remindersResumed: 'Les relances de cette facture reprennent.',
} as const;

export const correctQuestion = (number: string | null) => ({
  text: `Pelmar va émettre un avoir qui annule ${number ?? ''}, puis ouvrir une copie en brouillon à corriger. Les paiements déjà notés passeront sur la nouvelle facture quand vous l'émettrez.`,
  yes: 'Oui, corriger',
});

export const CANCEL_PAYMENT_QUESTION = {
  text: "Annuler ce paiement ? Une ligne d'annulation s'ajoute ; rien n'est effacé.",
  yes: 'Oui, annuler ce paiement',
} as const;
