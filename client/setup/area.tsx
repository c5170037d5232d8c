// The onboarding journey, and what the frame reads of the onboarding answer, as the program
// registers them.
import { defineArea } from '../frame';
import { JourneyScreen } from './JourneyScreen';
import { declarationPeriod, microProfile } from './microProfile';
import './screens';

export const setupArea = defineArea({
  name: 'setup',
  screens: {
    parcours: {
      // Past the first journey it is opened for one step, from the settings.
      section: 'reglages',
      back: (screen) => screen.then ?? 'home',
      render: (screen) => <JourneyScreen key={screen.only ?? ''} screen={screen} />,
    },
  },
  readings: {
    microProfile,
    declaresMicro: (onboarding) => Boolean(declarationPeriod(onboarding)),
  },
});
