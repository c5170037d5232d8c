import { formatDate, type InvoiceKind, type ListedInvoice, type PaymentState } from '../../core';
import type { Tone } from '../../ui';

// The texts of invoices: state texts (full and short), payment terms, kind labels, the issue
// blockers with the repair each offers, the warnings, and the sentences of the screens.

export type Toned = { text: string; tone: Tone | 'neutral' };

/** What the full state text reads, from a list entry or a record. */
export type StateFacts = {
  status: 'BROUILLON' | 'EMISE';
  kind: InvoiceKind;
  state: PaymentState | null;
  creditedNumber: string | null;
  dueOn: string | null;
  /** The last payment not cancelled. */
  paidOn: string | null;
  /** The last credit note. */
  cancelledBy: string | null;
};

const dayMonth = (date: string): string => formatDate(date).slice(0, 5);

/** The invoice list's and the issued invoice's state text. */
export function fullStateText(f: StateFacts): Toned {
  if (f.status === 'BROUILLON') return { text: 'Brouillon', tone: 'neutral' };
  if (f.kind === 'AVOIR')
    return { text: f.creditedNumber ? `Avoir sur ${f.creditedNumber}` : 'Avoir', tone: 'neutral' };
  switch (f.state) {
    case 'EN_RETARD':
      return { text: f.dueOn ? `En retard depuis le ${dayMonth(f.dueOn)}` : 'En retard', tone: 'pending' };
    case 'PAYEE':
      return { text: f.paidOn ? `Payée le ${dayMonth(f.paidOn)}` : 'Payée', tone: 'ok' };
    case 'ANNULEE_PAR_AVOIR':
      return {
        text: f.cancelledBy ? `Annulée par l'avoir ${f.cancelledBy}` : 'Annulée par un avoir',
        tone: 'neutral',
      };
    case 'A_REMBOURSER':
      return { text: 'Trop payé : à rembourser au client', tone: 'pending' };
    default:
      return { text: f.dueOn ? `À payer avant le ${dayMonth(f.dueOn)}` : 'À payer', tone: 'pending' };
  }
}

const SHORT: Record<PaymentState, Toned> = {
  A_PAYER: { text: 'À payer', tone: 'pending' },
  EN_RETARD: { text: 'En retard', tone: 'pending' },
  PAYEE: { text: 'Payée', tone: 'ok' },
  ANNULEE_PAR_AVOIR: { text: 'Annulée par un avoir', tone: 'neutral' },
  A_REMBOURSER: { text: 'Trop payé : à rembourser', tone: 'pending' },
};

/** The short form, where an invoice is one line among others (a client's overview). */
export function shortStateText(status: 'BROUILLON' | 'EMISE', state: PaymentState | null): Toned {
  if (status === 'BROUILLON') return { text: 'Brouillon', tone: 'neutral' };
  return SHORT[state ?? 'A_PAYER'];
}

/** The article's heading: the kind of document as the law names it. */
export function kindLabel(kind: InvoiceKind, deductionCount: number): string {
  if (kind === 'AVOIR') return 'Avoir';
  if (kind === 'ACOMPTE') return "Facture d'acompte";
  return deductionCount > 0 ? 'Facture de solde' : 'Facture';
}

export const OPERATION_NATURE_TEXT = {
  BIENS: 'Livraison de biens',
  SERVICES: 'Prestation de services',
  BIENS_ET_SERVICES: 'Livraison de biens et prestation de services',
} as const;

/** Where a blocker's repair leads: an editor, the invoice settings, or one step of the journey. */
export type Repair = { label: string; to: 'EDITOR' | 'DEPOSIT' | 'SETTINGS' | 'TAXES' | 'IDENTITY' };

const editInvoice: Repair = { label: 'Modifier la facture', to: 'EDITOR' };
const editDeposit: Repair = { label: "Modifier l'acompte", to: 'DEPOSIT' };

export const ISSUE_BLOCKERS: Record<string, { text: string; repair: Repair }> = {
  CLIENT_ANONYMISE: { text: 'Ce client a été anonymisé : choisissez un autre client.', repair: editInvoice },
  CLIENT_INCOMPLET: {
    text: 'La fiche du client est incomplète : adresse, et particulier ou professionnel.',
    repair: { label: 'Compléter la fiche du client', to: 'EDITOR' },
  },
  TVA_NUMERO_MANQUANT: {
    text: 'Votre numéro de TVA doit figurer sur la facture.',
    repair: { label: 'Ajouter mon numéro de TVA', to: 'SETTINGS' },
  },
  CAPITAL_MANQUANT: {
    text: 'Le capital de votre société doit figurer sur la facture.',
    repair: { label: 'Ajouter mon capital', to: 'SETTINGS' },
  },
  TAUX_NON_CONFIRMES: {
    text: "Confirmez d'abord vos taux de TVA.",
    repair: { label: 'Confirmer mes taux', to: 'TAXES' },
  },
  AUCUNE_LIGNE: { text: 'Ajoutez au moins une ligne.', repair: editInvoice },
  DATE_TRAVAUX_INVALIDE: {
    text: "La date des travaux ou de la vente ne peut être ni dans le futur, ni il y a plus d'un an.",
    repair: editInvoice,
  },
  IDENTITE_MANQUANTE: {
    text: "Complétez d'abord les informations de votre entreprise (nom, adresse, numéro SIRET).",
    repair: { label: 'Compléter mon entreprise', to: 'IDENTITY' },
  },
  ACOMPTE_NON_PREVU: {
    text: "Le devis ne prévoit pas d'acompte : choisissez un pourcentage ou un montant.",
    repair: editDeposit,
  },
  ACOMPTE_TROP_GRAND: { text: 'Cet acompte dépasse ce qui reste à demander sur le devis.', repair: editDeposit },
  ACOMPTES_SUPERIEURS: {
    text: "Les acomptes déjà facturés dépassent le montant des travaux : faites d'abord un avoir sur un acompte, ou revoyez les lignes.",
    repair: editInvoice,
  },
};

export const REMINDER_TEXT: Record<string, string> = {
  TAUX_CHANGE_DEPUIS_DEVIS: 'Un taux de TVA a changé depuis le devis : vérifiez les montants.',
  SIREN_MANQUANT: 'Client professionnel sans SIREN : il sera obligatoire sur les factures à partir du 01/09/2027.',
  LIGNE_A_ZERO: 'Une ligne est à 0 €.',
};

export const INVOICE_TEXTS = {
  listTitle: 'Mes factures',
  empty: "Aucune facture pour l'instant. Facturez un devis accepté, ou créez une facture directement.",
  noClient: 'Sans client',
  fixLines: 'Complétez ou retirez les lignes signalées.',
  deleteQuestion: 'Supprimer ce brouillon ? Il ne pourra pas être retrouvé.',
  deleteDepositQuestion: "Supprimer ce brouillon d'acompte ? Il n'a pas de numéro : rien d'autre ne change.",
  deleted: 'Brouillon supprimé.',
  clientIncomplete:
    "Pour émettre la facture, la fiche du client doit avoir son adresse et dire s'il est particulier ou professionnel.",
  percentRefused: 'Indiquez un pourcentage entre 0 et 100.',
  amountRefused: 'Indiquez un montant en euros, par exemple 150 ou 150,50.',
  dateMissing: "Indiquez la date de l'acompte.",
  beyondRemaining: ' — plus que ce qui reste à demander',
  abroad: "Client à l'étranger : à déclarer à part pour l'instant.",
  checking: 'Vérification auprès de la plateforme officielle…',
  platformRefusesEnd: "Corrigez la facture avant de l'émettre.",
  checkImpossible: "Vérification impossible pour l'instant. Vous pouvez quand même émettre.",
  byEmail: 'Ce client ne reçoit pas encore par la plateforme : envoyez-la par email.',
  issueNote:
    "Le numéro, la date d'émission et les mentions obligatoires sont ajoutés au moment où vous émettez. Ensuite, la facture ne se modifie plus : une correction passe par un avoir.",
  issuing: 'Émission en cours…',
  issueLabelPlatform: 'Émission et envoi par la plateforme dans 5 s',
  issueLabel: 'Émission programmée',
  vatLater: "La TVA s'affichera quand vos taux seront confirmés.",
} as const;

/** The client's kind as the editor says it under the choice. */
export function clientKindLine(client: { kind: string | null; siren?: string | null }): string {
  if (client.kind === 'PROFESSIONNEL') return client.siren ? `Professionnel · SIREN ${client.siren}` : 'Professionnel';
  if (client.kind === 'PARTICULIER') return 'Particulier';
  return 'Particulier ou professionnel : à préciser';
}

/** What issuing needs of a client's record: its kind and its address. */
export const clientIsComplete = (client: {
  kind: string | null;
  addressLine1: string | null;
  postalCode: string | null;
  city: string | null;
}): boolean => !!(client.kind && client.addressLine1 && client.postalCode && client.city);

/** A problem the platform reports, within the sentence that names it. */
export function platformRefusal(problem: string): string {
  const trimmed = problem.trim().replace(/\.$/, '');
  return `La plateforme refuserait cette facture : ${trimmed.charAt(0).toLowerCase()}${trimmed.slice(1)}.`;
}

/** The platform check as the checking screen reads it: its lines, and whether it stops issuing. */
export type CheckOutcome = { lines: string[]; blocks: boolean; viaPlatform: boolean };

export function checkOutcome(
  check: { route: string; problems: readonly string[]; outsideDirectory: boolean },
  clientName: string | null,
): CheckOutcome {
  const viaPlatform = check.route === 'PLATEFORME' || check.route === 'A_VERIFIER';
  if (check.problems.length > 0)
    return {
      lines: [...check.problems.map(platformRefusal), INVOICE_TEXTS.platformRefusesEnd],
      blocks: true,
      viaPlatform,
    };
  if (check.route === 'PLATEFORME')
    return {
      lines: [`Elle partira par la plateforme officielle à ${clientName ?? 'ce client'}.`],
      blocks: false,
      viaPlatform,
    };
  if (check.route === 'A_VERIFIER') return { lines: [INVOICE_TEXTS.checkImpossible], blocks: false, viaPlatform };
  if (check.outsideDirectory) return { lines: [INVOICE_TEXTS.byEmail], blocks: false, viaPlatform };
  return { lines: [], blocks: false, viaPlatform };
}

/** A check that failed counts as one that could not be made: issuing stays open. */
export const CHECK_FAILED = { route: 'A_VERIFIER', problems: [] as string[], outsideDirectory: false };

/** "Acompte "/"Solde " before the number of a deposit or a balance. */
export function rowTitle(invoice: Pick<ListedInvoice, 'kind' | 'isBalance' | 'number' | 'clientName'>): string {
  const prefix =
    invoice.kind === 'ACOMPTE' ? 'Acompte ' : invoice.kind === 'FACTURE' && invoice.isBalance ? 'Solde ' : '';
  return `${prefix}${invoice.number ?? 'Brouillon'} · ${invoice.clientName ?? INVOICE_TEXTS.noClient}`;
}
