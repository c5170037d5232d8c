// The field screens, as the program registers them: the field worker's first screen is
// built, the missions and the planning are still to build.
import { defineArea } from '../frame';
import { FieldStart } from './FieldStart';
import './screens';

export const fieldArea = defineArea({
  name: 'field',
  screens: {
    terrain: { section: null, back: null, render: (screen) => <FieldStart screen={screen} /> },
    'terrain-mission': {
      section: null,
      back: (screen) => ({ name: 'terrain', me: screen.me, autoOpen: false }),
      needsSession: true,
    },
    planning: { section: 'planning', back: 'home' },
    'planning-reglages': { section: 'reglages', back: { name: 'planning' } },
    missions: { section: 'missions', back: 'home' },
    mission: { section: 'missions', back: { name: 'missions' } },
    'mission-form': { section: 'missions', back: (screen) => screen.back },
  },
});
