// The company setup: the onboarding journey and its steps, and the micro-enterprise profile.
export { setupArea } from './area';
export { declarationPeriod, microProfile, microProfileOfAnswer } from './microProfile';
export { onboardingSchema, type OnboardingState } from './setupContract';
