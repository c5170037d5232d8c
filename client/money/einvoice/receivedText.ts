// What the received-invoice screens show of the service's records: state texts and tones, the
// amount text, the answer still possible, and the labels of the answers held in the strip.
import { formatAmount, type EinvoiceStatus, type ReceivedInvoice } from '../../core';

export type ShownTone = 'ok' | 'pending' | 'muted' | 'warning';

type Connection = NonNullable<EinvoiceStatus['state']>;

export const CONNECTION_TEXT: Record<Connection, { text: string; tone: ShownTone }> = {
  AUCUN: { text: 'Pas encore activé', tone: 'muted' },
  EN_VERIFICATION: { text: 'Vérification de votre identité en cours', tone: 'pending' },
  NON_INSCRIT: { text: 'Branché, mais vos factures arrivent encore sur votre autre plateforme', tone: 'pending' },
  ACTIF: { text: 'Actif : vos factures fournisseurs arrivent ici', tone: 'ok' },
  A_RECONNECTER: { text: 'Accès expiré ou retiré : reconnectez-vous', tone: 'pending' },
  DEBRANCHE: { text: 'Débranché : Pelmar ne lit plus vos factures fournisseurs', tone: 'muted' },
};

export const RECEIVED_STATE_TEXT: Record<ReceivedInvoice['state'], { text: string; tone: ShownTone }> = {
  A_REGARDER: { text: 'À regarder', tone: 'pending' },
  VALIDEE: { text: 'Validée', tone: 'ok' },
  PAYEE: { text: 'Payée', tone: 'ok' },
  REFUSEE: { text: 'Refusée', tone: 'muted' },
  ANCIENNE: { text: "Reçue avant l'activation", tone: 'muted' },
};

export type AnswerKind = 'VALIDEE' | 'PAYEE' | 'REFUSEE';

const ANSWER_NAME: Record<AnswerKind, string> = {
  VALIDEE: "« C'est bon »",
  PAYEE: "« Je l'ai payée »",
  REFUSEE: 'le refus',
};

/** The text of the last answer's state, or null when it needs none (cancelled, sent). */
export function answerStateText(request: ReceivedInvoice['request']): string | null {
  if (!request) return null;
  const answer = ANSWER_NAME[request.kind];
  switch (request.state) {
    case 'EN_ATTENTE':
      return 'Envoi en cours…';
    case 'INCERTAINE':
      return `Envoi à vérifier : Pelmar ne sait pas encore si ${answer} est bien parti. Actualisez dans quelques minutes.`;
    case 'REFUSEE_PAR_PLATEFORME':
      return `Pas envoyé : la plateforme officielle n'a pas accepté ${answer}. Réessayez.`;
    default:
      return null;
  }
}

/** The answer the owner may give next; refusing is offered exactly when it is `VALIDEE`. */
export function nextAnswer(invoice: Pick<ReceivedInvoice, 'state' | 'request'>): 'VALIDEE' | 'PAYEE' | null {
  const waiting = invoice.request?.state;
  if (waiting === 'EN_ATTENTE' || waiting === 'INCERTAINE') return null;
  if (invoice.state === 'A_REGARDER' || invoice.state === 'ANCIENNE') return 'VALIDEE';
  if (invoice.state === 'VALIDEE') return 'PAYEE';
  return null;
}

export function amountText(invoice: Pick<ReceivedInvoice, 'totalTtcCents' | 'amountsToCheck'>): string {
  if (invoice.totalTtcCents === null) return 'Montants à vérifier';
  const amount = formatAmount(invoice.totalTtcCents);
  return invoice.amountsToCheck ? `${amount} (montants à vérifier)` : amount;
}

export const REFUSAL_REASONS = [
  { value: 'MONTANT_FAUX', label: 'Le montant est faux' },
  { value: 'TVA_FAUSSE', label: 'Le taux de TVA est faux' },
  { value: 'DEJA_RECUE', label: "Je l'ai déjà reçue" },
  { value: 'PAS_COMMANDE', label: "Je n'ai rien commandé" },
] as const;
export type RefusalReason = (typeof REFUSAL_REASONS)[number]['value'];

/** The kind of document and its number, as its title and its row say it. */
export const documentName = (invoice: Pick<ReceivedInvoice, 'isCreditNote'>): string =>
  invoice.isCreditNote ? 'Avoir' : 'Facture';

/** The connection states where the platform can be read. */
export const READABLE_STATES: readonly Connection[] = ['ACTIF', 'NON_INSCRIT', 'EN_VERIFICATION'];

/** Where the activation page may be opened: the platform's own secure page, or the stand-in's origin. */
export function activationUrlAllowed(url: string, serviceOrigin: string): boolean {
  try {
    const parsed = new URL(url);
    return parsed.protocol === 'https:' || parsed.origin === new URL(serviceOrigin).origin;
  } catch {
    return false;
  }
}
