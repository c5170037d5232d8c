// What the feature areas offer the frame and its screens, declared where the frame uses it.
import type { OnboardingState } from '../core';
import type { MicroProfile, Screen } from './screens';

/**
 * The opening operations screens find on `frame.open` (open a quote, an invoice, a client…).
 * Each area adds the ones it offers here (declaration merging) and implements them in its
 * registration; the frame's own is the opening of a search result.
 */
export interface Openings {
  /** A result from the search or a client page; lists then come back to `from`. */
  openResult(kind: string, id: string, from: Screen): Promise<void>;
}

/** What the frame reads of an area's answers for its own state (the sidebar entries, the home). */
export type FrameReadings = {
  /** The micro-enterprise profile of an onboarding state, or null ("Mes chiffres", the home's figures). */
  microProfile(onboarding: Pick<OnboardingState, 'taxes'> | null): MicroProfile | null;
  /** Whether an onboarding state holds a declaration rhythm: the home then loads the declaration. */
  declaresMicro(onboarding: Pick<OnboardingState, 'taxes'> | null): boolean;
};
