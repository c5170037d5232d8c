import { formatAmount, type OnboardingState, type Offer } from '../../core';

// The usual services declared at onboarding, offered for taking over into the catalog.

export type { Offer } from '../../core';

/** Offers of the onboarding state's working habits, each label once (trimmed, lower case; the first stays). */
export function distinctOffers(onboarding: Pick<OnboardingState, 'memory'> | null): Offer[] {
  const seen = new Set<string>();
  const offers: Offer[] = [];
  for (const { label, usualPriceCents } of onboarding?.memory?.offers ?? []) {
    const key = label.trim().toLocaleLowerCase('fr');
    if (key === '' || seen.has(key)) continue;
    seen.add(key);
    offers.push({ label: label.trim(), usualPriceCents });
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
