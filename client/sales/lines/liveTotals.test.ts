import { describe, expect, it } from 'vitest';
import { checkLine } from './checkLine';
import { freeLine, type DocumentKind, type EditedLine } from './editedLine';
import { liveTotals } from './liveTotals';
import type { VatCategory, VatState } from './vatOptions';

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
      kind: 'quote' as const, vat: ready(true),
      expected: { vatApplies: true, showVat: true, htCents: 13000, rows: [{ vatBp: 2000, baseCents: 10000, vatCents: 2000 }, { vatBp: 550, baseCents: 3000, vatCents: 165 }], ttcCents: 15165, notes: [], warning: null },
    },
    {
      about: 'an invoice with usable rates says the preview takes the rates of the day of the work',
      kind: 'invoice' as const, vat: ready(true),
      expected: { showVat: true, htCents: 13000, ttcCents: 15165, notes: ["L'aperçu reprend les taux du jour des travaux."] },
    },
    {
      about: 'rates not confirmed: HT only, no VAT computed',
      kind: 'quote' as const, vat: ready(false),
      expected: { vatApplies: true, showVat: false, htCents: 13000, rows: [], ttcCents: 13000, notes: ["La TVA s'affichera quand vos taux seront confirmés."] },
    },
    {
      about: 'no VAT charged, in a quote',
      kind: 'quote' as const, vat: ready(true, false),
      expected: { vatApplies: false, showVat: false, htCents: 13000, rows: [], notes: ['TVA non applicable, article 293 B du CGI.'] },
    },
    {
      about: 'no VAT charged, in an invoice',
      kind: 'invoice' as const, vat: ready(true, false),
      expected: { vatApplies: false, showVat: false, notes: ['Vous ne facturez pas la TVA : la mention qui convient est ajoutée sur la facture.'] },
    },
    {
      about: 'options out of reach: VAT assumed for a new quote, rates unusable',
      kind: 'quote' as const, vat: { status: 'failed' } as VatState,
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
    expect(result).toMatchObject({ showVat: false, htCents: 11000, rows: [], notes: ["La TVA s'affichera quand vos taux seront confirmés."] });
  });

  it('an invalid line or no line leaves every figure at none', () => {
    expect(totals('quote', [line('100', 'NORMAL'), line('abc', 'NORMAL')], ready(true))).toMatchObject({ htCents: null, ttcCents: null, rows: [] });
    expect(totals('quote', [], ready(true))).toMatchObject({ htCents: null, ttcCents: null });
  });

  it('a total too large shows the warning of the document kind', () => {
    // 1 000 000 units at 1 000 000 € is far beyond 100 000 000 € including tax.
    const huge = [line('1 000 000', 'NORMAL', '1 000 000')];
    expect(totals('quote', huge, ready(true))).toMatchObject({ htCents: null, warning: 'Le total de ce devis est trop grand.' });
    expect(totals('invoice', huge, ready(false))).toMatchObject({ warning: 'Le total de cette facture est trop grand.' });
  });
});
