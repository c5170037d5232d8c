import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { computeTotals, lineTotal, percentOf, type DocumentTotals, type TotalsLine } from './totals';

// The same table drives the service's engine.
type Failure = { error: 'TOTAL_TROP_GRAND' | 'VALEUR_INVALIDE'; message?: string };
type Table = {
  lineTotal: ({ about: string; qtyMilli: number; unitPriceCents: number; cents?: number } & Partial<Failure>)[];
  computeTotals: ({
    about: string;
    chargesVat: boolean;
    lines: TotalsLine[];
    totals?: DocumentTotals;
  } & Partial<Failure>)[];
  percentOf: ({ totalCents: number; bp: number; cents?: number } & Partial<Failure>)[];
};
const table = JSON.parse(readFileSync(new URL('../../../contracts/totals.json', import.meta.url), 'utf8')) as Table;

function failureOf(c: Partial<Failure>) {
  return c.error === 'VALEUR_INVALIDE'
    ? { ok: false, code: c.error, message: c.message }
    : { ok: false, code: c.error };
}

describe('totals engine on the shared cases', () => {
  it.each(table.lineTotal)('line total: $about', (c) => {
    const result = lineTotal(c.qtyMilli, c.unitPriceCents);
    expect(result).toEqual(c.error ? failureOf(c) : { ok: true, value: c.cents });
  });

  it.each(table.computeTotals)('document totals: $about', (c) => {
    const result = computeTotals(c.lines, c.chargesVat);
    expect(result).toEqual(c.error ? failureOf(c) : { ok: true, value: c.totals });
  });

  it.each(table.percentOf)('percentage of $totalCents at $bp bp', (c) => {
    expect(percentOf(c.totalCents, c.bp)).toEqual(c.error ? failureOf(c) : { ok: true, value: c.cents });
  });
});

describe('totals engine on numbers the service never sends', () => {
  it.each([
    [1.5, 100, 'quantité invalide : 1.5'],
    [1000, 0.5, 'prix invalide : 0.5'],
    [2 ** 60, 1, `quantité invalide : ${2 ** 60}`],
  ])('refuses %s × %s as inexact', (qty, price, message) => {
    expect(lineTotal(qty, price)).toEqual({ ok: false, code: 'VALEUR_INVALIDE', message });
  });

  it('refuses a fractional rate', () => {
    expect(computeTotals([{ qtyMilli: 1000, unitPriceCents: 1, vatBp: 5.5 }], true)).toEqual({
      ok: false,
      code: 'VALEUR_INVALIDE',
      message: 'taux invalide : 5.5',
    });
  });
});
