// What the owner reads about an action: its one-line description, the name of its
// attachment, why a sending failed and how to try again, the folder link marker.
import { formatAmount } from '../../core';
import type { Action, ActionKind, Payload } from './actionContract';

export const FOLDER_LINK_MARKER = '[lien du dossier]';

export const recipientOf = (payload: Payload): string => payload.toName || payload.to;

const number = (payload: Payload, key: 'quoteNumber' | 'invoiceNumber'): string => payload[key] ?? '';
const amount = (cents: number | undefined): string => formatAmount(cents ?? 0);

export function quoteAttachmentName(quoteNumber: string): string {
  return `Devis-${quoteNumber}.pdf`;
}

/** A credit note's number begins "A-". */
export function invoiceAttachmentName(invoiceNumber: string): string {
  return invoiceNumber.startsWith('A-') ? `Avoir-${invoiceNumber}.pdf` : `Facture-${invoiceNumber}.pdf`;
}

export function describeAction(action: Pick<Action, 'kind' | 'payload'>): string {
  const p = action.payload;
  const to = recipientOf(p);
  switch (action.kind) {
    case 'QUOTE_EMAIL':
      return `Devis ${number(p, 'quoteNumber')} à ${to} — ${amount(p.totalTtcCents)} TTC`;
    case 'INVOICE_EMAIL': {
      const n = number(p, 'invoiceNumber');
      return `${n.startsWith('A-') ? 'Avoir ' : 'Facture '}${n} à ${to} — ${amount(p.totalTtcCents)} TTC`;
    }
    case 'INVOICE_REMINDER':
      return `Relance ${p.step ?? 1}/3 · Facture ${number(p, 'invoiceNumber')} à ${to} — ${amount(p.balanceCents)} restant`;
    case 'DOCUMENT_EMAIL':
      return `Document signé à ${to} — ${p.fileName ?? ''}`;
    case 'REQUEST_REPLY':
      return `Réponse à ${to} — ${p.subject}`;
    case 'DEPOT_EMAIL':
      return `${p.variant === 'RELANCE' ? 'Rappel des pièces' : 'Lien de dépôt'} à ${to} — ${p.subject}`;
    case 'EMAIL':
      return `Email à ${to} — ${p.subject}`;
  }
}

export function failureReason(outcome: Action['outcome']): string {
  if (outcome === 'REFUSE') return "Pas parti : adresse ou contenu refusé par le service d'envoi.";
  if (outcome === 'INCERTAIN') return 'Envoi non confirmé : vérifiez avant de renvoyer.';
  return "Pas parti : l'envoi n'a pas pu se faire.";
}

/** How to try again after a failed sending; a failed free e-mail offers "Préparer à nouveau" instead. */
export function failureHint(action: Pick<Action, 'kind' | 'payload' | 'outcome'>): string | null {
  const p = action.payload;
  switch (action.kind) {
    case 'QUOTE_EMAIL':
      return `Pièce jointe : ${quoteAttachmentName(number(p, 'quoteNumber'))}. Pour réessayer, ouvrez le devis et choisissez « Envoyer au client ».`;
    case 'INVOICE_EMAIL':
      return `Pièce jointe : ${invoiceAttachmentName(number(p, 'invoiceNumber'))}. Pour réessayer, ouvrez la facture et choisissez « Envoyer au client ».`;
    case 'DOCUMENT_EMAIL':
      return `Pièce jointe : ${p.fileName ?? ''}. Pour réessayer, ouvrez le document et choisissez « Envoyer ».`;
    case 'DEPOT_EMAIL':
      return 'Pour réessayer, ouvrez le dossier et choisissez « Envoyer le lien ».';
    case 'REQUEST_REPLY':
      return 'Pour réessayer, ouvrez la demande et choisissez « Répondre au client ».';
    case 'INVOICE_REMINDER':
      if (action.outcome === 'REFUSE')
        return "Corrigez l'email du client dans sa fiche : la relance sera préparée de nouveau.";
      if (action.outcome === 'INCERTAIN') return 'Vérifiez auprès du client avant de le relancer de nouveau.';
      return 'La facture a changé : la relance sera préparée de nouveau si elle est toujours due.';
    case 'EMAIL':
      return null;
  }
}

export function isAdjustable(action: Pick<Action, 'kind' | 'linkUrl'>): boolean {
  return (
    action.kind === 'EMAIL' ||
    action.kind === 'INVOICE_REMINDER' ||
    (action.kind === 'DEPOT_EMAIL' && action.linkUrl !== null)
  );
}

export function countMarkers(text: string): number {
  return text.split(FOLDER_LINK_MARKER).length - 1;
}

/** The text as it will leave: a folder e-mail shows its link in the marker's place. */
export function textAsSent(action: Pick<Action, 'kind' | 'payload' | 'linkUrl'>): string {
  const text = action.payload.text;
  if (action.kind !== 'DEPOT_EMAIL' || action.linkUrl === null) return text;
  return text.replace(FOLDER_LINK_MARKER, action.linkUrl);
}

/** The lines of the check before sending, after "Pour :" and "Objet :". */
export function attachmentLines(action: Pick<Action, 'kind' | 'payload'>): { label: string; value: string }[] {
  const p = action.payload;
  switch (action.kind as ActionKind) {
    case 'QUOTE_EMAIL':
      return [
        { label: 'Pièce jointe :', value: quoteAttachmentName(number(p, 'quoteNumber')) },
        { label: 'Montant :', value: `${amount(p.totalTtcCents)} TTC` },
      ];
    case 'INVOICE_EMAIL':
      return [
        { label: 'Pièce jointe :', value: invoiceAttachmentName(number(p, 'invoiceNumber')) },
        { label: 'Montant :', value: `${amount(p.totalTtcCents)} TTC` },
      ];
    case 'DOCUMENT_EMAIL':
      return [{ label: 'Pièce jointe :', value: p.fileName ?? '' }];
    case 'INVOICE_REMINDER':
      return [
        { label: 'Pièce jointe :', value: invoiceAttachmentName(number(p, 'invoiceNumber')) },
        { label: 'Reste à payer :', value: amount(p.balanceCents) },
      ];
    default:
      return [];
  }
}

export function recipientLine(payload: Payload): string {
  return payload.toName ? `${payload.toName} — ${payload.to}` : payload.to;
}
