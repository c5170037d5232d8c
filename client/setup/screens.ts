// The record of the onboarding journey.
import type { Identity, Screen } from '../frame';
import type { OnlyStep } from './journey';

declare module '../frame' {
  interface ScreenRecords {
    /**
     * The whole journey, or one of its steps alone; `then` once done, else the home loading.
     * `stored`: the step opens on what is already set (from the settings), not on its questions.
     */
    parcours: { me: Identity; only?: OnlyStep; then?: Screen; stored?: boolean };
  }
}
