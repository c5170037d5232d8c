// What the journey shows for an onboarding state: one step with its number and title, or the end.
import type { OnboardingState, Step } from './setupContract';

export type OnlyStep = 'IDENTITY' | 'TAXES' | 'SIGNATURE';

export const STEP_TITLES: Readonly<Record<Step, string>> = {
  IDENTITY: 'Votre entreprise',
  TRADE_PACK: 'Votre métier',
  TAXES: 'Vos taux',
  ACCOUNTANT: 'Votre comptable',
  MEMORY: 'Votre façon de travailler',
  SIGNATURE: 'Votre signature',
};

const NUMBERS: Readonly<Record<Step, number>> = {
  IDENTITY: 1,
  TRADE_PACK: 2,
  TAXES: 3,
  ACCOUNTANT: 4,
  MEMORY: 5,
  SIGNATURE: 6,
};

export type JourneyView = { kind: 'finish' } | { kind: 'step'; step: Step; number: number | null };

/**
 * Opened alone, the step asked for; else the service's next step. A journey that is not
 * marked completed but names no next step has nothing left to show: it is over too.
 */
export function journeyView(
  state: Pick<OnboardingState, 'completed' | 'nextStep'>,
  only: OnlyStep | undefined,
): JourneyView {
  if (only) return { kind: 'step', step: only, number: null };
  if (state.completed || state.nextStep === null) return { kind: 'finish' };
  return { kind: 'step', step: state.nextStep, number: NUMBERS[state.nextStep] };
}

export function stepNumberText(n: number): string {
  return `Étape ${n} sur 6`;
}
