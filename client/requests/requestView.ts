// What the request screens show of a request, as pure functions of the request (and of whether
// the contact form is open): its status, its light, the next step, and the buttons offered.
import {
  formatInstantDate,
  formatInstantTime,
  formatLongDate,
  formatQuantityUnit,
  UNITS,
  type ClientRequest,
  type RequestSummary,
  type Unit,
} from '../core';
import { slotText } from '../frame';

export type StatusTone = 'neutral' | 'ok' | 'pending';

export const SOURCE_TEXTS: Record<RequestSummary['source'], string> = {
  LIEN: 'Par votre lien de demande',
  EMAIL: 'Email transféré',
  COLLE: 'Email collé',
};

type Stateful = Pick<RequestSummary, 'readingState' | 'light'>;

export function statusText(request: Stateful): { text: string; tone: StatusTone } {
  if (request.readingState === 'INDESIRABLE') return { text: 'Probablement indésirable', tone: 'neutral' };
  if (request.readingState === 'A_LIRE_VOUS_MEME') return { text: 'À lire vous-même', tone: 'pending' };
  if (request.light === 'VERT') return { text: 'Prête', tone: 'ok' };
  if (request.light === 'ORANGE') return { text: 'Avec délai', tone: 'pending' };
  if (request.light === 'ROUGE') return { text: 'À préciser', tone: 'pending' };
  return { text: 'Lecture en cours', tone: 'neutral' };
}

export const isBeingRead = (request: Pick<RequestSummary, 'readingState'>): boolean =>
  request.readingState === 'A_LIRE' || request.readingState === 'EN_COURS';

export function lightLine(request: ClientRequest): string | null {
  const reading = request.detail;
  if (!request.light || !reading) return null;
  const slotPart = reading.slot ? ` · créneau proposé ${slotText(reading.slot)}` : '';
  const missing = reading.missing.length > 0 ? ` : ${reading.missing.join(', ')}` : '';
  if (request.light === 'VERT') return `Devis prêt à préparer${slotPart}`;
  if (request.light === 'ORANGE') {
    if (reading.reason === 'STOCK')
      return reading.restockKnown ? `À commander${missing}${slotPart}` : `À commander, délai inconnu${missing}`;
    if (reading.reason === 'PLANNING')
      return reading.slot
        ? `Pas de place dans la période demandée · premier créneau libre ${slotText(reading.slot)}`
        : 'Pas de place dans les 4 prochains mois';
    return 'Indiquez vos jours et horaires dans les réglages du planning pour proposer un créneau';
  }
  if (reading.reason === 'NON_RELIE') return 'Une partie de la demande ne correspond à rien dans votre catalogue';
  if (reading.reason === 'QUANTITE') return 'Quantité à préciser';
  if (reading.reason === 'VIDE') return "Rien de précis n'est demandé";
  return 'Demande à préciser';
}

export type NextStep =
  { kind: 'QUESTION' } | { kind: 'REPONDRE' } | { kind: 'VERIFIER_EMAIL' } | { kind: 'APPELER'; phone: string } | null;

export function nextStep(request: ClientRequest): NextStep {
  if (isBeingRead(request) || request.readingState === 'INDESIRABLE') return null;
  const { email, phone } = request.contact;
  if (email) {
    if (!request.contactConfirmed) return { kind: 'VERIFIER_EMAIL' };
    return request.light === 'ROUGE' ? { kind: 'QUESTION' } : { kind: 'REPONDRE' };
  }
  if (phone) return { kind: 'APPELER', phone };
  return null;
}

export const canPrepareQuote = (request: ClientRequest): boolean =>
  request.quoteId === null &&
  (request.light === 'VERT' || request.light === 'ORANGE') &&
  request.readingState === 'LUE';

export type Primary =
  | 'Enregistrer les coordonnées'
  | 'Ouvrir le devis'
  | "Lire avec l'assistant"
  | 'Préparer le devis'
  | 'Poser la question';

export function primaryButton(request: ClientRequest, formOpen: boolean): Primary | null {
  if (formOpen) return 'Enregistrer les coordonnées';
  if (request.quoteId !== null) return 'Ouvrir le devis';
  if (request.readingState === 'A_LIRE_VOUS_MEME') return "Lire avec l'assistant";
  if (canPrepareQuote(request)) return 'Préparer le devis';
  if (nextStep(request)?.kind === 'QUESTION') return 'Poser la question';
  return null;
}

export type Secondary =
  | { kind: 'REPONDRE'; label: 'Répondre au client' }
  | { kind: 'QUESTION'; label: 'Poser la question' }
  | { kind: 'VERIFIER_EMAIL'; label: 'Poser la question' | 'Répondre au client' }
  | { kind: 'APPELER'; label: string; href: string }
  | { kind: 'DEVIS'; label: 'Préparer le devis' }
  | { kind: 'COORDONNEES'; label: 'Vérifier les coordonnées' }
  | { kind: 'CLIENT'; label: 'Créer le client' }
  | { kind: 'ROUVRIR'; label: 'Rouvrir' }
  | { kind: 'IGNORER'; label: 'Ignorer' }
  | { kind: 'RETOUR'; label: 'Retour' }
  | { kind: 'ANNULER'; label: 'Annuler' };

/** The number a phone link dials: its digits, and a "+" kept only in first place. */
export function dialNumber(phone: string): string {
  const trimmed = phone.trim();
  const digits = trimmed.replace(/[^0-9]/g, '');
  return trimmed.startsWith('+') ? `+${digits}` : digits;
}

export function secondaryActions(request: ClientRequest, formOpen: boolean): Secondary[] {
  if (formOpen) return [{ kind: 'ANNULER', label: 'Annuler' }];
  const out: Secondary[] = [];
  const step = nextStep(request);
  const primary = primaryButton(request, false);
  if (step?.kind === 'REPONDRE') out.push({ kind: 'REPONDRE', label: 'Répondre au client' });
  if (step?.kind === 'QUESTION' && primary !== 'Poser la question')
    out.push({ kind: 'QUESTION', label: 'Poser la question' });
  if (step?.kind === 'VERIFIER_EMAIL')
    out.push({
      kind: 'VERIFIER_EMAIL',
      label: request.light === 'ROUGE' ? 'Poser la question' : 'Répondre au client',
    });
  if (step?.kind === 'APPELER')
    out.push({ kind: 'APPELER', label: `Appeler ${step.phone}`, href: `tel:${dialNumber(step.phone)}` });
  if (request.quoteId === null && !canPrepareQuote(request) && !isBeingRead(request))
    out.push({ kind: 'DEVIS', label: 'Préparer le devis' });
  out.push({ kind: 'COORDONNEES', label: 'Vérifier les coordonnées' });
  if (request.clientId === null && request.contactConfirmed) out.push({ kind: 'CLIENT', label: 'Créer le client' });
  if (request.status === 'IGNOREE') out.push({ kind: 'ROUVRIR', label: 'Rouvrir' });
  else if (request.status !== 'TRAITEE') out.push({ kind: 'IGNORER', label: 'Ignorer' });
  out.push({ kind: 'RETOUR', label: 'Retour' });
  return out;
}

export function receptionLine(request: Pick<RequestSummary, 'source' | 'receivedAt' | 'timeZone'>): string {
  const date = formatInstantDate(request.receivedAt, request.timeZone);
  const time = formatInstantTime(request.receivedAt, request.timeZone);
  return `${SOURCE_TEXTS[request.source]} · ${date} à ${time}`;
}

export function wishedText(wished: ClientRequest['wished']): string {
  if (wished.kind === 'SEMAINE') return 'Cette semaine';
  if (wished.kind === 'MOIS') return 'Ce mois-ci';
  if (wished.kind === 'DATE' && wished.date) return `Le ${formatLongDate(wished.date)}`;
  return 'Dès que possible';
}

const isUnit = (unit: string | null): unit is Unit => unit !== null && (UNITS as readonly string[]).includes(unit);

export function understoodLine(line: NonNullable<ClientRequest['detail']>['lines'][number]): string {
  const outside = line.itemId === null ? ' (pas dans votre catalogue)' : '';
  const quantity =
    line.qtyMilli !== null && isUnit(line.unit) ? formatQuantityUnit(line.qtyMilli, line.unit) : 'quantité à préciser';
  return `${line.label}${outside} · ${quantity}`;
}

export function formItemLine(item: ClientRequest['formItems'][number]): string {
  return `${item.label} : ${item.qty}${item.unit ? ` ${item.unit}` : ''}`;
}

export function attachmentsText(count: number): string | null {
  if (count <= 0) return null;
  return count === 1
    ? '1 pièce jointe, restée dans votre messagerie'
    : `${count} pièces jointes, restées dans votre messagerie`;
}

export const STALE_AGENDA = (label: string): string =>
  `Votre agenda « ${label} » n'a pas pu être lu depuis 2 h. Les créneaux libres peuvent être faux.`;
