import { formatAmount } from '../../core';

// The usual services declared at onboarding, offered for taking over into the catalog.

export type Offer = { label: string; usualPriceCents: number | null };

/** Offers read from the onboarding answer, each label once (trimmed, lower case; the first stays). */
export function distinctOffers(onboarding: unknown): Offer[] {
  const memory = (onboarding as { memory?: { offers?: unknown } } | null)?.memory;
  const raw = Array.isArray(memory?.offers) ? memory.offers : [];
  const seen = new Set<string>();
  const offers: Offer[] = [];
  for (const entry of raw) {
    const label = typeof entry?.label === 'string' ? entry.label : '';
    const key = label.trim().toLocaleLowerCase('fr');
    if (key === '' || seen.has(key)) continue;
    seen.add(key);
    const price = entry?.usualPriceCents;
    offers.push({ label: label.trim(), usualPriceCents: Number.isInteger(price) ? price : null });
  }
  return offers;
}

export function offerLabel(offer: Offer): string {
  return offer.usualPriceCents === null
    ? `${offer.label} — sans prix (0 €, à compléter ensuite)`
    : `${offer.label} — ${formatAmount(offer.usualPriceCents)}`;
}

export function takeOverButton(count: number): string {
  return count === 1 ? 'Reprendre ma prestation' : `Reprendre mes ${count} prestations`;
}
