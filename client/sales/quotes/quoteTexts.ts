import { formatDate, formatRate } from '../../core';
import type { Tone } from '../../ui';
import type { DisplayState, SignBlocker } from './quoteRecord';

// The texts of quotes: the editor's save states, the display states, the sign
// blockers with the repair each offers, the deposit choices.

export type SaveState = 'saved' | 'saving' | 'incomplete' | 'error' | 'local';

/** `muted` is the quiet line of a saved draft; the others are message tones. */
export const SAVE_STATE_TEXT: Record<SaveState, { text: string; tone: Tone | 'muted' }> = {
  saved: { text: 'Brouillon enregistré.', tone: 'muted' },
  saving: { text: 'Enregistrement…', tone: 'pending' },
  incomplete: { text: "À compléter avant d'enregistrer.", tone: 'pending' },
  error: { text: 'Pas encore enregistré.', tone: 'pending' },
  local: { text: "Enregistré sur l'appareil — sera envoyé au retour du réseau.", tone: 'pending' },
};

/** The draft status the status line already tells, so it is not said twice under it. */
export const LOCAL_DRAFT_STATUS = "Enregistré sur l'appareil — sera envoyé au retour du réseau";

export const VOLATILE_WARNING =
  "Hors-ligne indisponible sur cet appareil : sans réseau, un brouillon n'est gardé que tant que l'application reste ouverte.";

export const QUOTE_TEXTS = {
  needNetworkToSign: 'Il faut du réseau pour signer.',
  needNetworkToDiscard: 'Il faut du réseau pour abandonner un brouillon.',
  needNetworkForClient: 'Il faut du réseau pour créer un client.',
  needNetworkToDictate: 'Il faut du réseau pour dicter un devis.',
  blockedSign: "Pour signer, réglez d'abord les points ci-dessus.",
  fixLines: 'Complétez ou retirez les lignes signalées.',
  storeFull: "Trop de brouillons pas encore envoyés : retrouvez du réseau avant d'en faire d'autres.",
  notKept: "Ce brouillon n'a pas pu être gardé sur l'appareil.",
  validity: 'La validité va de 1 à 365 jours.',
  deleteQuestion: 'Supprimer ce brouillon ? Il ne pourra pas être retrouvé.',
  deleted: 'Brouillon supprimé.',
  empty: "Aucun devis pour l'instant. Votre premier devis prend deux minutes.",
  localRow: 'Brouillon sur cet appareil',
  signNote:
    'Le numéro, la date et votre signature sont ajoutés au moment où vous signez. Ensuite, le devis ne se modifie plus.',
} as const;

export function displayStateText(
  state: DisplayState,
  validUntil: string | null,
): { text: string; tone: Tone | 'neutral' } {
  switch (state) {
    case 'BROUILLON':
      return { text: 'Brouillon', tone: 'neutral' };
    case 'EN_ATTENTE':
      return { text: 'Signé, en attente du client', tone: 'pending' };
    case 'EXPIRE':
      return { text: validUntil ? `Expiré le ${formatDate(validUntil)}` : 'Expiré', tone: 'neutral' };
    case 'ACCEPTE':
      return { text: 'Accepté', tone: 'ok' };
    case 'REFUSE':
      return { text: 'Refusé', tone: 'neutral' };
    case 'REMPLACE':
      return { text: 'Remplacé', tone: 'neutral' };
    case 'ANNULE':
      return { text: 'Annulé', tone: 'neutral' };
  }
}

/** Where a blocker's repair button leads: an onboarding step, back to the editor, or the quote settings. */
export type BlockerRepair = { label: string; to: 'SIGNATURE' | 'TAXES' | 'IDENTITY' | 'EDITOR' | 'SETTINGS' } | null;

export const SIGN_BLOCKER_TEXT: Record<SignBlocker, { text: string; repair: BlockerRepair }> = {
  SIGNATURE_MANQUANTE: {
    text: "Enregistrez d'abord votre signature.",
    repair: { label: 'Enregistrer ma signature', to: 'SIGNATURE' },
  },
  TAUX_A_CONFIRMER: { text: "Confirmez d'abord vos taux.", repair: { label: 'Confirmer mes taux', to: 'TAXES' } },
  TVA_INDISPONIBLE: {
    text: "Un taux de TVA de ce devis n'existe pas dans votre territoire. Changez-le.",
    repair: { label: 'Modifier le devis', to: 'EDITOR' },
  },
  SANS_CLIENT: { text: 'Choisissez le client.', repair: { label: 'Modifier le devis', to: 'EDITOR' } },
  CLIENT_ANONYMISE: {
    text: 'Ce client a été anonymisé : choisissez un autre client.',
    repair: { label: 'Modifier le devis', to: 'EDITOR' },
  },
  SANS_LIGNE: { text: 'Ajoutez au moins une ligne.', repair: { label: 'Modifier le devis', to: 'EDITOR' } },
  IDENTITE_MANQUANTE: {
    text: "Complétez d'abord les informations de votre entreprise.",
    repair: { label: 'Compléter mon entreprise', to: 'IDENTITY' },
  },
  ASSURANCE_MANQUANTE: {
    text: "Indiquez d'abord votre assurance professionnelle : votre métier doit la faire figurer sur ses devis.",
    repair: { label: 'Indiquer mon assurance', to: 'SETTINGS' },
  },
};

export const DEPOSIT_STEPS = [2000, 3000, 4000, 5000] as const;

/** "Aucun", 20 % to 50 %, then the current value when it is another one. */
export function depositChoices(current: number | null): { value: number | null; label: string }[] {
  const values: (number | null)[] = [null, ...DEPOSIT_STEPS];
  if (current !== null && !values.includes(current)) values.push(current);
  return values.map((value) => ({ value, label: value === null ? 'Aucun' : formatRate(value) }));
}
