// The prefill from old invoices: the offers read from each invoice merged into the rows
// already typed, with their usual price, and the form of address when the invoices agree.
import { formatAmountInput } from '../core';
import { MAX_ROWS, type OfferRow } from './habitsForm';
import type { Extraction } from './setupContract';

/** Offers are the same when they read the same without accents, case or extra spaces. */
export function offerKey(label: string): string {
  return label.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase().replace(/\s+/g, ' ').trim();
}

/** The mean of the prices rounded half up to the cent; null without prices. */
export function usualPrice(prices: readonly number[]): number | null {
  const n = prices.length;
  if (n === 0) return null;
  const sum = prices.reduce((a, b) => a + b, 0);
  return Math.floor((2 * sum + n) / (2 * n));
}

export type Merged = { rows: OfferRow[]; clientAddress: 'VOUS' | 'TU' | null; changed: boolean };

export function mergeExtractions(
  rows: readonly OfferRow[],
  clientAddress: 'VOUS' | 'TU' | null,
  extractions: readonly Extraction[],
): Merged {
  const kept = rows.filter((r) => r.label.trim() || r.price.trim());
  const base = new Set(kept.filter((r) => r.label.trim()).map((r) => offerKey(r.label.trim().slice(0, 80))));
  const gathered = new Map<string, { label: string; count: number; order: number; prices: number[] }>();
  for (const extraction of extractions) {
    for (const offer of extraction.offers) {
      const key = offerKey(offer.label);
      let entry = gathered.get(key);
      if (!entry) {
        entry = { label: offer.label, count: 0, order: gathered.size, prices: [] };
        gathered.set(key, entry);
      }
      entry.count += 1;
      if (offer.priceCents !== null) entry.prices.push(offer.priceCents);
    }
  }
  const sorted = [...gathered.entries()]
    .filter(([key]) => !base.has(key))
    .map(([, entry]) => entry)
    .sort((a, b) => b.count - a.count || a.order - b.order);
  const added = sorted.slice(0, Math.max(0, MAX_ROWS - kept.length)).map((entry) => {
    const price = usualPrice(entry.prices);
    return { label: entry.label, price: price === null ? '' : formatAmountInput(price) };
  });
  const addresses = new Set(extractions.map((e) => e.clientAddress).filter((a) => a !== null));
  const found = addresses.size === 1 ? [...addresses][0]! : null;
  return {
    rows: added.length > 0 ? [...kept, ...added] : [...rows],
    clientAddress: found ?? clientAddress,
    changed: added.length > 0 || found !== null,
  };
}
