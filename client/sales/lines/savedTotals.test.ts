import { describe, expect, it } from 'vitest';
import { savedTotalsView, type SavedDocument } from './savedTotals';

const doc = (over: Partial<SavedDocument>): SavedDocument => ({
  lines: [
    { label: 'Pose', unit: 'HEURE', qtyMilli: 1500, unitPriceCents: 1999, vatBp: 2000, lineTotalCents: 2999 },
    { label: 'Déplacement', unit: 'FORFAIT', qtyMilli: 1000, unitPriceCents: 0, vatBp: null, lineTotalCents: 0 },
  ],
  byRate: [{ vatBp: 2000, baseCents: 2999, vatCents: 600 }],
  totalHtCents: 2999,
  totalTtcCents: 3599,
  chargesVat: true,
  vatKnown: true,
  ...over,
});

describe('saved document totals', () => {
  it.each([
    { about: 'VAT known', kind: 'quote' as const, over: {}, rows: ['Total HT', 'TVA 20 %', 'Total TTC'], notes: [] },
    {
      about: 'no VAT, quote',
      kind: 'quote' as const,
      over: { chargesVat: false },
      rows: ['Total HT', 'Total TTC'],
      notes: ['TVA non applicable, article 293 B du CGI.'],
    },
    {
      about: 'no VAT, invoice',
      kind: 'invoice' as const,
      over: { chargesVat: false },
      rows: ['Total HT', 'Total TTC'],
      notes: [],
    },
    { about: 'rates missing, quote', kind: 'quote' as const, over: { vatKnown: false }, rows: ['Total HT'], notes: [] },
    {
      about: 'rates missing, invoice',
      kind: 'invoice' as const,
      over: { vatKnown: false },
      rows: ['Total HT'],
      notes: ["La TVA s'affichera quand vos taux seront confirmés."],
    },
  ])('$about', ({ kind, over, rows, notes }) => {
    const view = savedTotalsView(kind, doc(over), 'FACTURE');
    expect(view.rows.map((r) => r.label)).toEqual(rows);
    expect(view.notes).toEqual(notes);
  });

  it('details each line', () => {
    expect(savedTotalsView('quote', doc({})).lines.map((l) => [l.total, l.detail, l.free])).toEqual([
      ['29,99 €', '1,5 heure × 19,99 € HT · TVA 20 %', false],
      ['0,00 €', '1 forfait × 0,00 € HT', true],
    ]);
  });

  it.each([
    { about: 'VAT known', over: {}, detail: '1,5 heure × 19,99 € HT · TVA 20 %' },
    { about: 'rates missing', over: { vatKnown: false }, detail: '1,5 heure × 19,99 € HT' },
    // A quote under the VAT franchise shows no rate next to the exemption, even from a record that holds one.
    { about: 'no VAT, line with a rate', over: { chargesVat: false }, detail: '1,5 heure × 19,99 € HT' },
    {
      about: 'no VAT, line without rate',
      over: {
        chargesVat: false,
        byRate: [],
        lines: [
          {
            label: 'Pose',
            unit: 'HEURE' as const,
            qtyMilli: 1500,
            unitPriceCents: 1999,
            vatBp: null,
            lineTotalCents: 2999,
          },
        ],
      },
      detail: '1,5 heure × 19,99 € HT',
    },
  ])('a line shows its rate: $about', ({ over, detail }) => {
    const view = savedTotalsView('quote', doc(over));
    expect(view.lines[0]?.detail).toBe(detail);
    if (over.chargesVat === false) expect(JSON.stringify(view)).not.toMatch(/TVA \d/);
  });

  it('flags a free line only on quotes and plain invoices', () => {
    expect(savedTotalsView('invoice', doc({}), 'AVOIR').lines[1]?.free).toBe(false);
    expect(savedTotalsView('invoice', doc({}), 'FACTURE').lines[1]?.free).toBe(true);
  });
});
