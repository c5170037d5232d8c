// The words and choices of the signed-document screens, from the document as last read.
import {
  errorMessage,
  formatInstantDate,
  isApiError,
  formatInstantTime,
  type DocumentRecord,
  type DocumentVersion,
  type SignedDocument,
} from '../core';
import type { Toned } from './folderText';

export const IMPORT_MAX_BYTES = 10_485_760;
export const TITLE_MAX = 120;

export const DOCUMENT_STATE_TEXT: Record<SignedDocument['state'], Toned> = {
  IMPORTE: { text: 'Importé', tone: 'neutral' },
  SIGNE: { text: 'Signé', tone: 'ok' },
  ENVOYE: { text: 'Envoyé', tone: 'ok' },
};

/** The name a picked file proposes: without a final ".pdf", at most 120 whole characters, "Document" when empty. */
export function proposedTitle(fileName: string): string {
  const stem = fileName.replace(/\.pdf$/i, '').trim();
  return Array.from(stem).slice(0, TITLE_MAX).join('').trim() || 'Document';
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** "Signé · Léa Martin · 3 pages", the client part only when set. */
export function documentLine(doc: SignedDocument): string {
  return [DOCUMENT_STATE_TEXT[doc.state].text, doc.clientName, plural(doc.pageCount, 'page', 'pages')]
    .filter(Boolean)
    .join(' · ');
}

export function versionText(v: DocumentVersion, timeZone?: string | null): string {
  if (v.seq === 0) return 'Original';
  const when = v.signedAt
    ? ` · ${formatInstantDate(v.signedAt, timeZone)} à ${formatInstantTime(v.signedAt, timeZone)}`
    : '';
  return `Version ${v.seq} · ${plural(v.placementCount, 'bloc', 'blocs')}${when}`;
}

export type DocumentButton = 'email' | 'download' | 'signElsewhere' | 'restart' | 'sign';

/** The buttons above "Documents signés", the primary one first. */
export function documentButtons(doc: DocumentRecord): DocumentButton[] {
  const latest = doc.versions.at(-1);
  if (!latest) return [];
  if (latest.seq > 0) return ['email', 'download', 'signElsewhere', 'restart'];
  return ['sign', 'email'];
}

/** What a signing started from a folder piece did to that piece, as the folder shows it once back there. */
export function folderOutcomeText(outcome: string | null | undefined): string {
  switch (outcome) {
    case 'AJOUTE':
      return 'Document signé : la version signée est dans la pièce.';
    case 'PAS_DE_PLACE':
      return 'Pas de place dans le dossier : le document signé est dans « Documents signés ».';
    case 'DOSSIER_RANGE':
      return 'Dossier rangé : le document signé est dans « Documents signés ».';
    case 'PIECE_RETIREE':
      return 'Pièce retirée du dossier : le document signé est dans « Documents signés ».';
    case 'FICHIER_REMPLACE':
      return 'La pièce a changé depuis (refaite ou remplacée) : le document signé est dans « Documents signés ».';
    default:
      return 'Document signé.';
  }
}

const SIGNING_CODES = new Set([
  'DOCUMENT_CHANGE',
  'TROP_DE_VERSIONS',
  'PLACE_PLEINE',
  'SIGNATURE_MANQUANTE',
  'IDENTITE_MANQUANTE',
  'FICHIER_PURGE',
  'PAGE_INCONNUE',
]);

/** A failed signing: no answer is the network's sentence, a signing code its own, any other one sentence. */
export function signingFailureText(error: unknown): string {
  if (!isApiError(error) || error.status === 0) return errorMessage(error);
  if (SIGNING_CODES.has(error.code)) return errorMessage(error, 'documents');
  return "La signature n'a pas pu être posée. Réessayez dans un moment.";
}
