// The company setup: the onboarding journey and its steps, and the micro-enterprise profile.
export { JourneyScreen } from './JourneyScreen';
export { declarationPeriod, microProfile, microProfileOfAnswer, type MicroProfile } from './microProfile';
export { onboardingSchema, type OnboardingState } from './setupContract';
