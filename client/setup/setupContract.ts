// The answers of the company setup are core contracts (the onboarding state, the directory
// lookup, the rate preview and the reading of an old invoice); the setup steps take them from here.
export {
  STEPS,
  onboardingSchema,
  type CompanyIdentity,
  type ConfirmedTaxes,
  type Extraction,
  type FoundIdentity,
  type LookupResult,
  type OnboardingState,
  type Proposal,
  type RatePreview,
  type RateRow,
  type Step,
  type TaxAnswers,
} from '../core';
