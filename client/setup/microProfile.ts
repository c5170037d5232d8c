// The micro-enterprise profile the money screens read, derived from the confirmed tax answers.
import type { OnboardingState } from './setupContract';

export type MicroProfile = {
  chargesVat: boolean;
  mixed: boolean;
  sellsGoods: boolean;
  vatRates: number[];
};

/** Null without confirmed answers or for a company that is not a micro-enterprise. */
export function microProfile(onboarding: Pick<OnboardingState, 'taxes'> | null): MicroProfile | null {
  const taxes = onboarding?.taxes;
  if (!taxes || !taxes.answers.isMicro) return null;
  const { answers, rates } = taxes;
  const chargesVat = answers.chargesVat === 'YES';
  const vatRates = chargesVat
    ? [...new Set(rates.filter((r) => r.tax === 'TVA').map((r) => r.rateBp))].sort((a, b) => b - a)
    : [];
  return {
    chargesVat,
    mixed: answers.secondMicroActivity !== null,
    sellsGoods: answers.microActivity === 'VENTE' || answers.secondMicroActivity === 'VENTE',
    vatRates,
  };
}
