// What the folder screen offers and says, from the folder as last read, the service's time
// and whether an e-mail of its link waits in the frame's strip.
import { formatInstantDate, type Folder } from '../core';
import { isLiveFile, isLivePiece } from './folderText';

export const PIECES_MAX = 30;

export type LinkNotice = { text: string; tone: 'pending' | 'neutral' };

export type FolderView = {
  link: LinkNotice | null; // null on an archived folder
  noEmail: boolean;
  send: boolean;
  resend: boolean;
  copy: boolean;
  cut: boolean;
  newLink: boolean;
  /** "Nouveau lien" asks first: the current link still works. */
  newLinkAsks: boolean;
  addPiece: boolean;
  download: boolean;
  archive: boolean;
  notices: { text: string; tone: 'ok' | 'pending' | 'info' }[];
};

export function folderView(folder: Folder, now: string, sending: boolean): FolderView {
  const open = !folder.archived;
  const live = folder.pieces.filter(isLivePiece);
  const linkValid = folder.link !== null && folder.link.expiresAt > now;
  const shared = folder.firstLinkSharedAt !== null;

  let link: LinkNotice | null = null;
  if (open) {
    if (!folder.link) link = { text: 'Pas encore de lien pour votre client.', tone: 'neutral' };
    else if (!linkValid) link = { text: "Ce lien n'est plus valable : créez un nouveau lien.", tone: 'pending' };
    else {
      let text = `Lien valable jusqu'au ${formatInstantDate(folder.link.expiresAt)}`;
      if (folder.firstLinkSharedAt) text += ` · lien partagé le ${formatInstantDate(folder.firstLinkSharedAt)}`;
      link = { text, tone: 'neutral' };
    }
  }

  const notices: FolderView['notices'] = [];
  if (folder.archived) notices.push({ text: 'Ce dossier est rangé : le lien est coupé.', tone: 'info' });
  if (folder.quoteCancelled && open)
    notices.push({ text: 'Le devis lié à ce dossier est annulé. Vous pouvez ranger le dossier.', tone: 'pending' });
  if (folder.state === 'COMPLET') notices.push({ text: 'Toutes les pièces sont acceptées.', tone: 'ok' });

  return {
    link,
    noEmail: open && !folder.clientHasEmail && !shared,
    send: open && !shared && folder.state === 'A_COMPLETER' && !sending,
    resend: open && shared && !sending && live.some((p) => p.status === 'A_DEPOSER' || p.status === 'A_REFAIRE'),
    copy: open && linkValid,
    cut: open && linkValid,
    newLink: open,
    newLinkAsks: linkValid,
    addPiece: open && live.length < PIECES_MAX,
    download: live.some((p) => p.files.some(isLiveFile)),
    archive: open,
    notices,
  };
}
