import { ApiError } from '../api/ApiError';
import {
  BANQUE_MESSAGES,
  CHIFFRES_MESSAGES,
  DEMANDES_MESSAGES,
  DOCUMENTS_MESSAGES,
  DOSSIERS_MESSAGES,
  FACTURE_MESSAGES,
  FRAIS_MESSAGES,
  GENERAL_MESSAGES,
  MISSIONS_MESSAGES,
  PLANNING_MESSAGES,
  RECUES_MESSAGES,
  type MessageTable,
} from './tables';

export const ERROR_CONTEXTS = [
  'general',
  'facture',
  'recues',
  'banque',
  'chiffres',
  'frais',
  'missions',
  'planning',
  'dossiers',
  'documents',
  'demandes',
  'connexion',
  'acces',
] as const;
export type ErrorContext = (typeof ERROR_CONTEXTS)[number];

const CONTEXT_TABLES: Partial<Record<ErrorContext, MessageTable>> = {
  planning: PLANNING_MESSAGES,
  missions: MISSIONS_MESSAGES,
  frais: FRAIS_MESSAGES,
  recues: RECUES_MESSAGES,
  banque: BANQUE_MESSAGES,
  facture: FACTURE_MESSAGES,
  chiffres: CHIFFRES_MESSAGES,
  dossiers: DOSSIERS_MESSAGES,
  documents: DOCUMENTS_MESSAGES,
  demandes: DEMANDES_MESSAGES,
};

export const GENERIC_MESSAGE = 'Une erreur est survenue. Réessayez.';
export const NETWORK_MESSAGE = 'Impossible de joindre Pelmar. Vérifiez votre connexion internet.';

// Codes with one sentence in every context, read after the sign-in rules and
// before the general table.
const FIXED_CODES: MessageTable = {
  UNITE_ENTIERE: 'Cette unité se compte en nombres entiers.',
  TVA_INDISPONIBLE: "Ce taux de TVA n'existe pas dans votre territoire. Choisissez-en un autre.",
  CATALOGUE_PLEIN: 'Votre catalogue compte déjà 500 fiches. Retirez-en une pour en ajouter.',
  ARTICLE_RETIRE: "Cet article a été retiré du catalogue : rien n'a été enregistré.",
  SOLDE_HORS_BORNES: "Quantité trop grande : rien n'a été enregistré.",
};

// Codes read only after the status-400 rule: sent with 400 they are a
// contract refusal like any other.
const LATE_CODES: MessageTable = {
  NOM_EN_DOUBLE: 'Ce nom existe déjà dans votre catalogue.',
  TYPE_FIGE: 'Cet article a déjà du stock enregistré : son type et son unité ne changent plus.',
};

const own = (table: MessageTable, code: string): string | undefined =>
  Object.hasOwn(table, code) ? table[code] : undefined;

/** The French sentence a screen shows for any failure; the first rule that applies wins. */
export function errorMessage(error: unknown, context: ErrorContext = 'general'): string {
  if (!(error instanceof ApiError)) return GENERIC_MESSAGE;
  const { status, code } = error;
  const contextTable = CONTEXT_TABLES[context];
  const fromContext = contextTable && own(contextTable, code);
  if (fromContext !== undefined) return fromContext;
  if (status === 0) return NETWORK_MESSAGE;
  if (status === 429 && code !== 'DICTEE_EN_PAUSE') return "Trop d'essais. Réessayez dans un quart d'heure.";
  if (status === 401 && context === 'connexion') return "Le code n'est pas bon ou a expiré. Demandez-en un nouveau.";
  if (status === 401 && context === 'acces') {
    return "Ce code d'accès n'est pas bon ou a expiré. Demandez-en un nouveau à votre responsable.";
  }
  const fixed = own(FIXED_CODES, code) ?? own(GENERAL_MESSAGES, code);
  if (fixed !== undefined) return fixed;
  if (status === 400) return 'Vérifiez les informations saisies.';
  const late = own(LATE_CODES, code);
  if (late !== undefined) return late;
  if (status === 404) return 'Introuvable. Il a peut-être été retiré.';
  if (status === 409) return 'Les taux viennent de changer. Vérifiez la nouvelle liste avant de confirmer.';
  return GENERIC_MESSAGE;
}
