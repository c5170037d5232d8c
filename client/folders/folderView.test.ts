import { describe, expect, it } from 'vitest';
import type { Folder, FolderFile, FolderPiece } from '../core';
import { folderView } from './folderView';
import { pieceFileName, pieceLine, summaryLine } from './folderText';

const NOW = '2026-12-21T10:00:00.000Z';

const file = (over: Partial<FolderFile> = {}): FolderFile => ({
  id: 'f',
  seq: 1,
  source: 'CLIENT',
  mime: 'image/jpeg',
  byteSize: 1000,
  receivedAt: '2026-12-20T10:00:00.000Z',
  setAside: false,
  erased: false,
  aiStatus: 'FAITE',
  aiVerdict: 'OK',
  aiMotif: null,
  canRecheck: true,
  ...over,
});

const piece = (status: FolderPiece['status'], files: FolderFile[] = []): FolderPiece => ({
  id: `p-${status}`,
  label: 'Justificatif',
  instructions: '',
  accept: 'LES_DEUX',
  checks: ['LISIBLE'],
  status,
  redoReason: null,
  files,
});

const folder = (over: Partial<Folder> = {}): Folder => ({
  id: 'd',
  title: 'Travaux',
  clientId: 'c',
  clientName: 'Léa Martin',
  clientHasEmail: true,
  quoteId: null,
  quoteCancelled: false,
  missionId: null,
  state: 'A_COMPLETER',
  archived: false,
  openedAt: '2026-12-01T10:00:00.000Z',
  firstLinkSharedAt: null,
  link: null,
  pieces: [piece('A_DEPOSER')],
  ...over,
});

const valid = { expiresAt: '2027-01-20T10:00:00.000Z' };
const expired = { expiresAt: '2026-12-21T09:59:59.999Z' };

describe('folderView: the buttons of the folder screen', () => {
  const shared = '2026-12-05T10:00:00.000Z';
  const cases: { name: string; folder: Folder; sending?: boolean; on: string[] }[] = [
    { name: 'a new folder without link', folder: folder(), on: ['send', 'newLink', 'addPiece', 'archive'] },
    {
      name: 'a valid link never shared',
      folder: folder({ link: valid }),
      on: ['send', 'copy', 'cut', 'newLink', 'newLinkAsks', 'addPiece', 'archive'],
    },
    {
      name: 'an expired link: a new one at once, no copy and no cut',
      folder: folder({ link: expired }),
      on: ['send', 'newLink', 'addPiece', 'archive'],
    },
    {
      name: 'shared, a piece still to deposit',
      folder: folder({ link: valid, firstLinkSharedAt: shared }),
      on: ['resend', 'copy', 'cut', 'newLink', 'newLinkAsks', 'addPiece', 'archive'],
    },
    {
      name: 'an e-mail of the link waiting: no send and no resend',
      folder: folder({ link: valid, firstLinkSharedAt: shared }),
      sending: true,
      on: ['copy', 'cut', 'newLink', 'newLinkAsks', 'addPiece', 'archive'],
    },
    {
      name: 'shared, every piece received: nothing to ask again',
      folder: folder({
        link: valid,
        firstLinkSharedAt: shared,
        state: 'A_VERIFIER',
        pieces: [piece('RECUE', [file()])],
      }),
      on: ['copy', 'cut', 'newLink', 'newLinkAsks', 'addPiece', 'download', 'archive'],
    },
    {
      name: 'archived: the download alone',
      folder: folder({ archived: true, link: null, pieces: [piece('ACCEPTEE', [file()])], state: 'COMPLET' }),
      on: ['download'],
    },
    {
      name: '30 live pieces: no more to add',
      folder: folder({ pieces: Array.from({ length: 30 }, () => piece('A_DEPOSER')) }),
      on: ['send', 'newLink', 'archive'],
    },
    {
      name: 'files set aside or erased, or in a removed piece, are nothing to download',
      folder: folder({
        pieces: [piece('A_REFAIRE', [file({ setAside: true }), file({ erased: true })]), piece('RETIREE', [file()])],
      }),
      on: ['send', 'newLink', 'addPiece', 'archive'],
    },
  ];
  const flags = ['send', 'resend', 'copy', 'cut', 'newLink', 'newLinkAsks', 'addPiece', 'download', 'archive'] as const;
  it.each(cases)('$name', ({ folder: f, sending, on }) => {
    const view = folderView(f, NOW, sending ?? false);
    expect(flags.filter((flag) => view[flag])).toEqual(on);
  });

  it.each([
    [folder(), 'Pas encore de lien pour votre client.', 'neutral'],
    [folder({ link: expired }), "Ce lien n'est plus valable : créez un nouveau lien.", 'pending'],
    [folder({ link: valid }), "Lien valable jusqu'au 20/01/2027", 'neutral'],
    [
      folder({ link: valid, firstLinkSharedAt: '2026-12-05T10:00:00.000Z' }),
      "Lien valable jusqu'au 20/01/2027 · lien partagé le 05/12/2026",
      'neutral',
    ],
  ])('link notice %#', (f, text, tone) => expect(folderView(f, NOW, false).link).toEqual({ text, tone }));

  it('says when the client has no address and the link was never shared', () => {
    expect(folderView(folder({ clientHasEmail: false }), NOW, false).noEmail).toBe(true);
    expect(
      folderView(folder({ clientHasEmail: false, firstLinkSharedAt: '2026-12-05T10:00:00.000Z' }), NOW, false).noEmail,
    ).toBe(false);
  });
});

describe('folder lines', () => {
  it.each([
    [0, 0, '0 sur 0 acceptée'],
    [1, 1, '1 sur 1 acceptée'],
    [2, 3, '2 sur 3 acceptées'],
  ])('%i of %i', (accepted, asked, words) => {
    const row = {
      id: 'd',
      title: 'T',
      clientName: 'Léa',
      state: 'A_VERIFIER' as const,
      openedAt: '2026-12-01T10:00:00.000Z',
      archived: false,
      piecesAsked: asked,
      piecesAccepted: accepted,
    };
    expect(summaryLine(row, 'Europe/Paris')).toBe(`Léa · À vérifier · ${words} · 01/12/2026`);
  });

  it('counts live files and shows the opinion of the last one while the piece waits', () => {
    expect(pieceLine(piece('RECUE', [file(), file({ aiVerdict: 'ILLISIBLE' }), file({ erased: true })]))).toEqual({
      text: 'Reçue, à vérifier · 2 fichiers',
      opinion: { text: 'Peu lisible', tone: 'pending' },
    });
    expect(pieceLine(piece('ACCEPTEE', [file()]))).toEqual({ text: 'Acceptée · 1 fichier', opinion: null });
  });

  it.each([
    ["Pièce d'identité", 2, 'image/png', 'Piece-d-identite-2.png'],
    ['Photo avant travaux', 1, 'image/jpeg', 'Photo-avant-travaux-1.jpg'],
    ['---', 3, 'application/pdf', 'piece-3.pdf'],
    ['x'.repeat(70), 1, 'application/pdf', `${'x'.repeat(60)}-1.pdf`],
  ])('%s, file %i', (label, seq, mime, name) => expect(pieceFileName(label, seq, mime)).toBe(name));
});
