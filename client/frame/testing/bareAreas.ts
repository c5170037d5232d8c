import type { FrameAreas } from '../FrameController';
import type { Openings } from '../offers';

// The frame joined with no feature area, for tests of the frame's own behaviour: no area
// offers an opening, and no answer makes a micro-enterprise.
export const bareAreas: FrameAreas = {
  openings: () => ({}) as Openings,
  readings: { microProfile: () => null, declaresMicro: () => false },
};
