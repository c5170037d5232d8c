// The company setup: the onboarding journey and its steps, and the micro-enterprise profile.
export { setupArea } from './area';
export { declarationPeriodOfAnswer, microProfile, microProfileOfAnswer } from './microProfile';
export { onboardingSchema, type OnboardingState } from './setupContract';
