import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { checkLine } from './checkLine';
import { freeLine, linesFromSaved, MAX_LINES, type DocumentKind, type EditedLine } from './editedLine';
import { liveTotals } from './liveTotals';
import type { VatCategory, VatState } from '../vat';

const options = [
  { category: 'NORMAL', rateBp: 2000, label: 'Taux normal' },
  { category: 'REDUIT', rateBp: 550, label: 'Taux réduit' },
  { category: 'PARTICULIER', rateBp: 550, label: 'Rénovation énergétique' },
] as const;
const ready = (confirmed: boolean, chargesVat = true): VatState => ({
  status: 'ready',
  vat: { confirmed, chargesVat, options: [...options] },
});

const line = (priceText: string, vatCategory: VatCategory, qtyText = '1'): EditedLine => ({
  ...freeLine('quote', { status: 'loading' }),
  label: 'Travaux',
  priceText,
  qtyText,
  vatCategory,
});

function totals(kind: DocumentKind, lines: EditedLine[], vat: VatState, documentChargesVat?: boolean) {
  return liveTotals({ kind, lines, checks: lines.map(checkLine), vat, documentChargesVat });
}

describe('live totals decision table', () => {
  const two = [line('100', 'NORMAL'), line('10', 'REDUIT'), line('20', 'PARTICULIER')];
  it.each([
    {
      about: 'confirmed rates: rows per rate, REDUIT and PARTICULIER at one rate make one row',
      kind: 'quote' as const,
      vat: ready(true),
      expected: {
        vatApplies: true,
        showVat: true,
        htCents: 13000,
        rows: [
          { vatBp: 2000, baseCents: 10000, vatCents: 2000 },
          { vatBp: 550, baseCents: 3000, vatCents: 165 },
        ],
        ttcCents: 15165,
        notes: [],
        warning: null,
      },
    },
    {
      about: 'an invoice with usable rates says the preview takes the rates of the day of the work',
      kind: 'invoice' as const,
      vat: ready(true),
      expected: {
        showVat: true,
        htCents: 13000,
        ttcCents: 15165,
        notes: ["L'aperçu reprend les taux du jour des travaux."],
      },
    },
    {
      about: 'rates not confirmed: HT only, no VAT computed',
      kind: 'quote' as const,
      vat: ready(false),
      expected: {
        vatApplies: true,
        showVat: false,
        htCents: 13000,
        rows: [],
        ttcCents: 13000,
        notes: ["La TVA s'affichera quand vos taux seront confirmés."],
      },
    },
    {
      about: 'no VAT charged, in a quote',
      kind: 'quote' as const,
      vat: ready(true, false),
      expected: {
        vatApplies: false,
        showVat: false,
        htCents: 13000,
        rows: [],
        notes: ['TVA non applicable, article 293 B du CGI.'],
      },
    },
    {
      about: 'no VAT charged, in an invoice',
      kind: 'invoice' as const,
      vat: ready(true, false),
      expected: {
        vatApplies: false,
        showVat: false,
        notes: ['Vous ne facturez pas la TVA : la mention qui convient est ajoutée sur la facture.'],
      },
    },
    {
      about: 'options out of reach: VAT assumed for a new quote, rates unusable',
      kind: 'quote' as const,
      vat: { status: 'failed' } as VatState,
      expected: { showVat: false, htCents: 13000, notes: ["La TVA s'affichera quand vos taux seront confirmés."] },
    },
  ])('$about', ({ kind, vat, expected }) => {
    expect(totals(kind, two, vat)).toMatchObject(expected);
  });

  it('before the options arrive, the document decides whether VAT applies', () => {
    expect(totals('invoice', two, { status: 'loading' }, false)).toMatchObject({
      vatApplies: false,
      notes: ['Vous ne facturez pas la TVA : la mention qui convient est ajoutée sur la facture.'],
    });
    expect(totals('quote', two, { status: 'loading' }).vatApplies).toBe(true);
  });

  it('a category the options do not offer makes the rates unusable', () => {
    const result = totals('quote', [line('100', 'NORMAL'), line('10', 'DOM_1_75')], ready(true));
    expect(result).toMatchObject({
      showVat: false,
      htCents: 11000,
      rows: [],
      notes: ["La TVA s'affichera quand vos taux seront confirmés."],
    });
  });

  it('an invalid line or no line leaves every figure at none', () => {
    expect(totals('quote', [line('100', 'NORMAL'), line('abc', 'NORMAL')], ready(true))).toMatchObject({
      htCents: null,
      ttcCents: null,
      rows: [],
    });
    expect(totals('quote', [], ready(true))).toMatchObject({ htCents: null, ttcCents: null });
  });

  it('a total too large shows the warning of the document kind', () => {
    // 1 000 000 units at 1 000 000 € is far beyond 100 000 000 € including tax.
    const huge = [line('1 000 000', 'NORMAL', '1 000 000')];
    expect(totals('quote', huge, ready(true))).toMatchObject({
      htCents: null,
      warning: 'Le total de ce devis est trop grand.',
    });
    expect(totals('invoice', huge, ready(false))).toMatchObject({
      warning: 'Le total de cette facture est trop grand.',
    });
  });
});

// The shared totals cases whose lines fit a quote, typed into the editor at the metropolitan
// rates: the live figures, and the cap, are those of the one totals rule (the service saves
// the same cases at the same rates).
describe('live totals on the shared cases that fit a quote', () => {
  type Case = {
    about: string;
    chargesVat: boolean;
    lines: { qtyMilli: number; unitPriceCents: number; vatBp: number }[];
    totals?: { byRate: unknown[]; totalHtCents: number; totalTtcCents: number };
    error?: string;
  };
  const table = JSON.parse(readFileSync(new URL('../../../contracts/totals.json', import.meta.url), 'utf8')) as {
    computeTotals: Case[];
  };
  const metro = [
    { category: 'NORMAL', rateBp: 2000, label: 'Taux normal' },
    { category: 'INTERMEDIAIRE', rateBp: 1000, label: 'Taux intermédiaire' },
    { category: 'REDUIT', rateBp: 550, label: 'Taux réduit' },
    { category: 'PARTICULIER', rateBp: 210, label: 'Taux particulier' },
  ] as const;
  const categoryOf = (c: Case, bp: number): VatCategory | undefined =>
    c.chargesVat ? metro.find((o) => o.rateBp === bp)?.category : 'NORMAL';
  const fitting = table.computeTotals.filter(
    (c) =>
      (c.error === undefined || c.error === 'TOTAL_TROP_GRAND') &&
      // An editor without lines shows no figure at all (above).
      c.lines.length >= 1 &&
      c.lines.length <= MAX_LINES &&
      c.lines.every(
        (l) =>
          l.qtyMilli >= 1 &&
          l.qtyMilli <= 1_000_000_000 &&
          l.unitPriceCents >= 0 &&
          l.unitPriceCents <= 100_000_000 &&
          categoryOf(c, l.vatBp),
      ),
  );

  it('holds cases on both sides of the cap', () => {
    expect(fitting.some((c) => c.error) && fitting.some((c) => c.totals)).toBe(true);
  });

  it.each(fitting)('$about', (c) => {
    const lines = linesFromSaved(
      c.lines.map((l) => ({
        catalogItemId: null,
        label: 'Travaux',
        unit: 'HEURE' as const,
        qtyMilli: l.qtyMilli,
        unitPriceCents: l.unitPriceCents,
        vatCategory: categoryOf(c, l.vatBp) as VatCategory,
      })),
      'quote',
    );
    const vat: VatState = { status: 'ready', vat: { confirmed: true, chargesVat: c.chargesVat, options: [...metro] } };
    const result = totals('quote', lines, vat);
    if (c.totals) {
      expect(result).toMatchObject({
        showVat: c.chargesVat,
        htCents: c.totals.totalHtCents,
        rows: c.totals.byRate,
        ttcCents: c.totals.totalTtcCents,
        warning: null,
      });
    } else {
      expect(result).toMatchObject({ htCents: null, ttcCents: null, warning: 'Le total de ce devis est trop grand.' });
    }
  });
});
