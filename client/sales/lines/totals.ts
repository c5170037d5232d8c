// The totals arithmetic of quotes and invoices, exactly as the service runs it:
// integers only, every division rounded half up, VAT rounded once per rate group.
// A group base (up to 2^53 - 1 cents) times a rate (up to 10 000) exceeds what a
// JavaScript number holds exactly, so products and divisions run on BigInt.

/** Largest document total including tax: 100 000 000 €. */
export const MAX_TOTAL_TTC_CENTS = 10_000_000_000;
const MAX_RATE_BP = 10_000;
const SAFE = BigInt(Number.MAX_SAFE_INTEGER);

export type TotalsFailure = { code: 'TOTAL_TROP_GRAND' } | { code: 'VALEUR_INVALIDE'; message: string };
export type Computed<T> = { ok: true; value: T } | ({ ok: false } & TotalsFailure);

export type TotalsLine = { qtyMilli: number; unitPriceCents: number; vatBp: number };
export type RateRow = { vatBp: number; baseCents: number; vatCents: number };
export type DocumentTotals = {
  lineTotalsCents: number[];
  byRate: RateRow[];
  totalHtCents: number;
  totalVatCents: number;
  totalTtcCents: number;
};

const tooLarge = { ok: false, code: 'TOTAL_TROP_GRAND' } as const;
const invalid = (message: string) => ({ ok: false, code: 'VALEUR_INVALIDE', message }) as const;

const isCount = (value: number): boolean => Number.isSafeInteger(value) && value >= 0;

/** n / d rounded half up, for n ≥ 0 and d > 0: the integer part of (2n + d) / 2d. */
function divideHalfUp(n: bigint, d: bigint): bigint {
  return (2n * n + d) / (2n * d);
}

function lineTotalExact(qtyMilli: number, unitPriceCents: number): Computed<bigint> {
  if (!isCount(qtyMilli)) return invalid(`quantité invalide : ${qtyMilli}`);
  if (!isCount(unitPriceCents)) return invalid(`prix invalide : ${unitPriceCents}`);
  const total = divideHalfUp(BigInt(qtyMilli) * BigInt(unitPriceCents), 1000n);
  return total > SAFE ? tooLarge : { ok: true, value: total };
}

/** Cents of one line: quantity in thousandths times the unit price, rounded half up. */
export function lineTotal(qtyMilli: number, unitPriceCents: number): Computed<number> {
  const total = lineTotalExact(qtyMilli, unitPriceCents);
  return total.ok ? { ok: true, value: Number(total.value) } : total;
}

/** Totals of a document; without VAT there is no rate row and the VAT is 0. */
export function computeTotals(lines: readonly TotalsLine[], chargesVat: boolean): Computed<DocumentTotals> {
  const lineTotals: bigint[] = [];
  for (const line of lines) {
    const total = lineTotalExact(line.qtyMilli, line.unitPriceCents);
    if (!total.ok) return total;
    lineTotals.push(total.value);
  }
  for (const line of lines) {
    if (!Number.isInteger(line.vatBp) || line.vatBp < 0 || line.vatBp > MAX_RATE_BP) {
      return invalid(`taux invalide : ${line.vatBp}`);
    }
  }

  // Grouped by rate, not by category: two categories at one rate make one row.
  const bases = new Map<number, bigint>();
  let totalHt = 0n;
  lines.forEach((line, i) => {
    const total = lineTotals[i] ?? 0n;
    totalHt += total;
    bases.set(line.vatBp, (bases.get(line.vatBp) ?? 0n) + total);
  });
  if (totalHt > SAFE) return tooLarge;

  const byRate: RateRow[] = [];
  let totalVat = 0n;
  if (chargesVat) {
    const rates = [...bases.keys()].sort((a, b) => b - a);
    for (const vatBp of rates) {
      const base = bases.get(vatBp) ?? 0n;
      const vat = divideHalfUp(base * BigInt(vatBp), BigInt(MAX_RATE_BP));
      if (vat > SAFE) return tooLarge;
      totalVat += vat;
      byRate.push({ vatBp, baseCents: Number(base), vatCents: Number(vat) });
    }
  }
  const totalTtc = totalHt + totalVat;
  if (totalTtc > BigInt(MAX_TOTAL_TTC_CENTS)) return tooLarge;
  return {
    ok: true,
    value: {
      lineTotalsCents: lineTotals.map(Number),
      byRate,
      totalHtCents: Number(totalHt),
      totalVatCents: Number(totalVat),
      totalTtcCents: Number(totalTtc),
    },
  };
}

/** A share of a total in basis points, rounded half up (deposits). */
export function percentOf(totalCents: number, bp: number): Computed<number> {
  if (!isCount(totalCents)) return invalid(`montant invalide : ${totalCents}`);
  if (!Number.isInteger(bp) || bp < 0 || bp > MAX_RATE_BP) return invalid(`taux invalide : ${bp}`);
  return { ok: true, value: Number(divideHalfUp(BigInt(totalCents) * BigInt(bp), BigInt(MAX_RATE_BP))) };
}
