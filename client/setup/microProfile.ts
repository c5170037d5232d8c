// The micro-enterprise profile the money screens read, derived from the confirmed tax answers.
import type { MicroProfile } from '../frame';
import { onboardingSchema, type OnboardingState, type TaxAnswers } from './setupContract';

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

/** The profile from an onboarding answer as received; an answer that is not one gives none. */
export function microProfileOfAnswer(answer: unknown): MicroProfile | null {
  const parsed = onboardingSchema.pick({ taxes: true }).safeParse(answer);
  return parsed.success ? microProfile(parsed.data) : null;
}

/**
 * The URSSAF declaration rhythm of a micro-enterprise's confirmed answers, or null: older
 * answers may lack it, and without it there are no declaration figures to load.
 */
export function declarationPeriod(onboarding: Pick<OnboardingState, 'taxes'> | null): TaxAnswers['declarationPeriod'] {
  const answers = onboarding?.taxes?.answers;
  return answers?.isMicro ? answers.declarationPeriod : null;
}
