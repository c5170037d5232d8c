import { describe, expect, it } from 'vitest';
import type { DocumentRecord, DocumentVersion } from '../core';
import { documentButtons, documentLine, proposedTitle, versionText } from './documentText';

const version = (seq: number, over: Partial<DocumentVersion> = {}): DocumentVersion => ({
  seq,
  baseSeq: seq === 0 ? null : 0,
  sha256: 'a'.repeat(64),
  byteSize: 1000,
  placementCount: seq === 0 ? 0 : 1,
  signedAt: seq === 0 ? null : '2026-12-21T09:05:00.000Z',
  purged: false,
  ...over,
});

const doc = (versions: DocumentVersion[], over: Partial<DocumentRecord> = {}): DocumentRecord => ({
  id: 'd',
  title: 'Contrat',
  clientId: null,
  clientName: null,
  state: versions.length > 1 ? 'SIGNE' : 'IMPORTE',
  pageCount: 1,
  createdAt: '2026-12-20T09:00:00.000Z',
  updatedAt: '2026-12-21T09:05:00.000Z',
  archived: false,
  hasPriorSignature: false,
  versions,
  ...over,
});

describe('proposedTitle', () => {
  it.each([
    ['Devis.PDF', 'Devis'],
    ['  bail.pdf', 'bail'],
    ['.pdf', 'Document'],
    ['notes.pdf.txt', 'notes.pdf.txt'],
    [`${'a'.repeat(119)}😀😀.pdf`, `${'a'.repeat(119)}😀`],
  ])('%s', (name, title) => expect(proposedTitle(name)).toBe(title));
});

describe('the document screen', () => {
  it('offers signing on an import, and sending, downloading or signing again once signed', () => {
    expect(documentButtons(doc([version(0)]))).toEqual(['sign', 'email']);
    expect(documentButtons(doc([version(0), version(1)]))).toEqual(['email', 'download', 'signElsewhere', 'restart']);
  });

  it.each([
    [version(0), 'Original'],
    [version(1), 'Version 1 · 1 bloc · 21/12/2026 à 10:05'],
    [version(2, { placementCount: 3 }), 'Version 2 · 3 blocs · 21/12/2026 à 10:05'],
  ])('version %#', (v, text) => expect(versionText(v, 'Europe/Paris')).toBe(text));

  it('says the state, the client when set, and the pages', () => {
    expect(documentLine(doc([version(0)], { pageCount: 3 }))).toBe('Importé · 3 pages');
    expect(documentLine(doc([version(0), version(1)], { clientName: 'Léa Martin' }))).toBe(
      'Signé · Léa Martin · 1 page',
    );
  });
});
