import { describe, expect, it } from 'vitest';
import type { QuoteDraft } from '../../core';
import type { EditedLine } from '../lines';
import { buildQuoteInput, editorStart, parseValidity, quoteTextErrors, type QuoteContent } from './quoteInput';
import { filterQuoteRows, mergeQuoteList, type StateFilter } from './quoteList';
import type { ListedQuote, QuoteRecord } from './quoteRecord';
import { depositChoices, displayStateText } from './quoteTexts';

const draft = (localDraftId: string, change: Partial<QuoteDraft> = {}): QuoteDraft => ({
  localDraftId,
  quoteId: null,
  input: { clientId: null, site: null, note: null, validityDays: 30, depositBp: null, lines: [] },
  editedAtLocal: 1,
  baseEditedAt: null,
  dirty: true,
  state: 'A_SYNCHRONISER',
  problem: null,
  copyOf: null,
  attempts: 0,
  nextTryAt: 0,
  ...change,
});

const listed = (id: string): ListedQuote => ({
  id,
  number: null,
  status: 'BROUILLON',
  displayState: 'BROUILLON',
  clientName: null,
  totalTtcCents: 0,
  updatedAt: '2026-01-01T00:00:00.000Z',
  signedAt: null,
  validUntil: null,
});

const line = (change: Partial<EditedLine> = {}): EditedLine => ({
  key: 'k',
  catalogItemId: null,
  label: ' Pose\t',
  qtyText: '1,5',
  priceText: '40',
  unit: 'HEURE',
  vatCategory: 'NORMAL',
  nature: null,
  ...change,
});

const content = (change: Partial<QuoteContent> = {}): QuoteContent => ({
  clientId: null,
  site: '',
  note: '',
  validityText: '30',
  depositBp: null,
  lines: [],
  ...change,
});

describe('quote list', () => {
  it('puts device-only drafts first, newest first, then the service quotes joined to their drafts', () => {
    const q1 = 'a0000000-0000-4000-8000-000000000001';
    const q2 = 'a0000000-0000-4000-8000-000000000002';
    const rows = mergeQuoteList(
      [listed(q1), listed(q2)],
      [
        draft('old', { editedAtLocal: 1 }),
        draft('new', { editedAtLocal: 5 }),
        draft('joined', { quoteId: q2, dirty: true }),
        draft('clean', { quoteId: 'gone', dirty: false, state: 'SYNCHRONISE' }),
        draft('abandoned', {
          quoteId: 'gone',
          state: 'PAS_ENREGISTRE',
          problem: 'BROUILLON_ABANDONNE',
          editedAtLocal: 3,
        }),
      ],
    );
    expect(
      rows.map((r) =>
        r.kind === 'local' ? `local:${r.draft.localDraftId}` : `service:${r.quote.id}:${r.draft?.localDraftId ?? '-'}`,
      ),
    ).toEqual(['local:new', 'local:abandoned', 'local:old', `service:${q1}:-`, `service:${q2}:joined`]);
    expect(rows[1]).toMatchObject({ abandoned: true, status: 'Pas enregistré — ce brouillon avait été abandonné' });
    expect(rows[4]).toMatchObject({ status: "Enregistré sur l'appareil — sera envoyé au retour du réseau" });
  });
});

describe('quote list search', () => {
  const rows = mergeQuoteList(
    [
      { ...listed('q1'), number: 'D-2026-0007', displayState: 'EN_ATTENTE', clientName: 'Émile Durand' },
      { ...listed('q2'), clientName: 'Martin Dupuis' },
      { ...listed('q3'), number: 'D-2026-0003', displayState: 'ACCEPTE', clientName: 'Dupuis SARL' },
    ],
    [draft('local')],
  );
  const ids = (query: string, state: StateFilter) =>
    filterQuoteRows(rows, query, state).map((r) => (r.kind === 'local' ? 'local' : r.quote.id));
  it.each<[string, StateFilter, string[]]>([
    ['', 'TOUS', ['local', 'q1', 'q2', 'q3']],
    ['emile', 'TOUS', ['q1']],
    ['dupuis', 'TOUS', ['q2', 'q3']],
    ['dupuis sarl', 'TOUS', ['q3']],
    ['0007', 'TOUS', ['q1']],
    ['', 'BROUILLON', ['local', 'q2']],
    ['dupuis', 'ACCEPTE', ['q3']],
    ['durand', 'ACCEPTE', []],
  ])('"%s" in %s', (query, state, expected) => {
    expect(ids(query, state)).toEqual(expected);
  });
});

describe('editor start', () => {
  const record = {
    id: 'q-1',
    client: { id: 'c-1' },
    site: 'Chantier',
    note: null,
    validityDays: 45,
    depositBp: 3000,
    lines: [],
    editedAt: 'E1',
    localDraftId: 'ld-record',
  } as unknown as QuoteRecord;
  const cases: { name: string; quote: QuoteRecord | null; local: QuoteDraft | null; expected: object }[] = [
    {
      name: 'a dirty device draft wins over the record',
      quote: record,
      local: draft('ld-1', { quoteId: 'q-1', baseEditedAt: 'E0', input: { ...draft('x').input, validityDays: 12 } }),
      expected: {
        localDraftId: 'ld-1',
        quoteId: 'q-1',
        baseEditedAt: 'E0',
        saveState: 'local',
        content: { validityText: '12' },
      },
    },
    {
      name: 'a clean device draft gives way to the record',
      quote: record,
      local: draft('ld-1', { quoteId: 'q-1', dirty: false, state: 'SYNCHRONISE', baseEditedAt: 'E1' }),
      expected: {
        localDraftId: 'ld-1',
        saveState: 'saved',
        content: { clientId: 'c-1', site: 'Chantier', validityText: '45', depositBp: 3000 },
      },
    },
    {
      name: 'the record alone keeps its device draft identity and its stamp',
      quote: record,
      local: null,
      expected: { localDraftId: 'ld-record', quoteId: 'q-1', baseEditedAt: 'E1', saveState: 'saved' },
    },
    {
      name: 'a device draft alone',
      quote: null,
      local: draft('ld-2', { dirty: false }),
      expected: { localDraftId: 'ld-2', quoteId: null, saveState: 'local' },
    },
  ];
  it.each(cases)('$name', ({ quote, local, expected }) => {
    expect(editorStart(quote, local, () => 'fresh')).toMatchObject(expected);
  });
});

describe('quote input', () => {
  it.each([
    ['0', null],
    ['366', null],
    ['1000', null],
    ['1', 1],
    ['365', 365],
    [' 30', null],
    ['', null],
  ])('validity %j reads as %j', (text, days) => {
    expect(parseValidity(text)).toBe(days);
  });

  it('trims the texts, keeps line breaks in the site and turns every line into its input', () => {
    const built = buildQuoteInput(content({ site: '  12 rue\r\nBât. B\t', note: '   ', lines: [line()] }));
    expect(built).toEqual({
      ok: true,
      input: {
        clientId: null,
        site: '12 rue\nBât. B',
        note: null,
        validityDays: 30,
        depositBp: null,
        lines: [
          {
            catalogItemId: null,
            label: 'Pose',
            unit: 'HEURE',
            qtyMilli: 1500,
            unitPriceCents: 4000,
            vatCategory: 'NORMAL',
          },
        ],
      },
    });
  });

  // The service refuses these for good (400): the editor must not store them as a draft to send.
  it.each([
    ['a bell in the site', { site: 'Bât. B\u0007' }, { site: 'caractère interdit' }],
    ['a C1 line break in the note', { note: 'Merci\u0085à bientôt' }, { note: 'caractère interdit' }],
    ['a delete in the note', { note: 'Fin\u007f' }, { note: 'caractère interdit' }],
    ['a vertical tab in the site', { site: 'Cour\u000bB' }, { site: 'caractère interdit' }],
    ['a site over 300 characters', { site: 'a'.repeat(301) }, { site: 'trop long : 300 caractères au plus' }],
    ['a note over 1 000 characters', { note: 'a'.repeat(1001) }, { note: 'trop long : 1000 caractères au plus' }],
  ])('refuses %s with the rule of the service', (_name, change, errors) => {
    const c = content(change);
    expect(quoteTextErrors(c)).toEqual(errors);
    expect(buildQuoteInput(c).ok).toBe(false);
  });

  it('accepts what the service normalises: tabs, lone CR, surrounding spaces, 300 and 1 000 characters', () => {
    const c = content({ site: `\t${'a'.repeat(298)}\tb `, note: `Merci\rà bientôt${'!'.repeat(985)}` });
    expect(quoteTextErrors(c)).toEqual({});
    expect(buildQuoteInput(c)).toMatchObject({
      ok: true,
      input: { site: `${'a'.repeat(298)} b`, note: `Merci\nà bientôt${'!'.repeat(985)}` },
    });
  });

  it.each([
    ['an invalid validity', content({ validityText: '0' })],
    ['a line that fails its check', content({ lines: [line({ qtyText: 'beaucoup' })] })],
  ])('is refused with %s', (_name, c) => {
    expect(buildQuoteInput(c).ok).toBe(false);
  });
});

describe('quote texts', () => {
  it('offers the deposit steps, then the current value when it is another', () => {
    expect(depositChoices(null).map((c) => c.label)).toEqual(['Aucun', '20 %', '30 %', '40 %', '50 %']);
    expect(depositChoices(3000)).toHaveLength(5);
    expect(depositChoices(3500).at(-1)).toEqual({ value: 3500, label: '35 %' });
  });

  it('dates an expired quote when it can', () => {
    expect(displayStateText('EXPIRE', '2026-01-31').text).toBe('Expiré le 31/01/2026');
    expect(displayStateText('EXPIRE', null).text).toBe('Expiré');
    expect(displayStateText('EN_ATTENTE', null)).toEqual({ text: 'Signé, en attente du client', tone: 'pending' });
  });
});
