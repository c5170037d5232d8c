// The words the folder screens show for a folder's codes, and the lines built from them.
import { formatInstantDate, type Folder, type FolderFile, type FolderPiece, type FolderSummary } from '../core';
import type { Tone } from '../ui';

export type Toned = { text: string; tone: Tone | 'neutral' };

export const FOLDER_STATE_TEXT: Record<Folder['state'], Toned> = {
  A_COMPLETER: { text: 'À compléter', tone: 'neutral' },
  A_VERIFIER: { text: 'À vérifier', tone: 'pending' },
  COMPLET: { text: 'Complet', tone: 'ok' },
};

export const PIECE_STATUS_TEXT: Record<FolderPiece['status'], Toned> = {
  A_DEPOSER: { text: 'À déposer', tone: 'neutral' },
  RECUE: { text: 'Reçue, à vérifier', tone: 'pending' },
  A_REFAIRE: { text: 'À refaire', tone: 'pending' },
  ACCEPTEE: { text: 'Acceptée', tone: 'ok' },
  RETIREE: { text: 'Retirée', tone: 'neutral' },
};

export const FORMAT_TEXT: Record<FolderPiece['accept'], string> = {
  PHOTO: 'Photo',
  PDF: 'PDF',
  LES_DEUX: 'Photo ou PDF',
};

export const SOURCE_TEXT: Record<FolderFile['source'], string> = {
  CLIENT: 'Déposé par le client',
  TERRAIN: 'Photo du terrain',
  SIGNATURE: 'Signée par vous',
  DIRIGEANT: 'Ajouté par vous',
};

export function aiOpinion(file: FolderFile): Toned {
  if (file.aiStatus === 'FAITE') {
    if (file.aiVerdict === 'OK') return { text: 'Semble bon', tone: 'ok' };
    if (file.aiVerdict === 'ILLISIBLE') return { text: 'Peu lisible', tone: 'pending' };
    return { text: 'À vérifier', tone: 'pending' };
  }
  if (file.aiStatus === 'A_FAIRE' || file.aiStatus === 'EN_COURS')
    return { text: 'Avis en préparation…', tone: 'neutral' };
  return { text: 'À vérifier par vous', tone: 'neutral' };
}

export const isLivePiece = (piece: FolderPiece): boolean => piece.status !== 'RETIREE';
export const isLiveFile = (file: FolderFile): boolean => !file.setAside && !file.erased;

/** "{clientName} · {state} · {accepted} sur {asked} acceptée(s) · {DD/MM/YYYY}". */
export function summaryLine(row: FolderSummary, timeZone?: string | null): string {
  const accepted = row.piecesAsked <= 1 ? 'acceptée' : 'acceptées';
  return [
    row.clientName,
    FOLDER_STATE_TEXT[row.state].text,
    `${row.piecesAccepted} sur ${row.piecesAsked} ${accepted}`,
    formatInstantDate(row.openedAt, timeZone),
  ].join(' · ');
}

/** A piece of the folder screen: its status, its live files, and the opinion of the last one while it waits. */
export function pieceLine(piece: FolderPiece): { text: string; opinion: Toned | null } {
  const live = piece.files.filter(isLiveFile);
  let text = PIECE_STATUS_TEXT[piece.status].text;
  if (live.length > 0) text += ` · ${live.length} ${live.length === 1 ? 'fichier' : 'fichiers'}`;
  const last = live.at(-1);
  return { text, opinion: piece.status === 'RECUE' && last ? aiOpinion(last) : null };
}

const EXTENSIONS: Record<string, string> = { 'image/jpeg': 'jpg', 'image/png': 'png', 'application/pdf': 'pdf' };

/** "Pièce d'identité", second file, a PNG → "Piece-d-identite-2.png". */
export function pieceFileName(label: string, seq: number, mime: string): string {
  const stem =
    label
      .normalize('NFD')
      .replace(/\p{M}/gu, '')
      .replace(/[^A-Za-z0-9]+/g, '-')
      .replace(/^-+|-+$/g, '')
      .slice(0, 60) || 'piece';
  return `${stem}-${seq}.${EXTENSIONS[mime] ?? 'bin'}`;
}
