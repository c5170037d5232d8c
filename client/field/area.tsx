// The field screens, as the program registers them: the field worker's list, the missions and
// the planning.
import { defineArea } from '../frame';
import { MissionFormScreen } from './missions/MissionFormScreen';
import { MissionScreen } from './missions/MissionScreen';
import { MissionsScreen } from './missions/MissionsScreen';
import { readSlot } from './missions/missionForm';
import { PlanningScreen } from './planning/PlanningScreen';
import { PlanningSettingsScreen } from './planning/PlanningSettingsScreen';
import { FieldListScreen } from './terrain/FieldListScreen';
import './screens';

export const fieldArea = defineArea({
  name: 'field',
  screens: {
    terrain: { section: null, back: null, render: (screen) => <FieldListScreen screen={screen} /> },
    'terrain-mission': {
      section: null,
      back: (screen) => ({ name: 'terrain', me: screen.me, autoOpen: false }),
      needsSession: true,
    },
    planning: { section: 'planning', back: 'home', render: () => <PlanningScreen /> },
    'planning-reglages': { section: 'reglages', back: { name: 'planning' }, render: () => <PlanningSettingsScreen /> },
    missions: { section: 'missions', back: 'home', needsSession: true, render: () => <MissionsScreen /> },
    mission: {
      section: 'missions',
      back: { name: 'missions' },
      needsSession: true,
      render: (screen) => <MissionScreen key={screen.id} id={screen.id} />,
    },
    'mission-form': {
      section: 'missions',
      back: (screen) => screen.back,
      render: (screen) => (
        <MissionFormScreen
          back={screen.back}
          mission={screen.mission}
          draft={screen.draft}
          slot={readSlot(screen.slot)}
        />
      ),
    },
  },
});
