// The records of the field screens: missions, planning and the field worker's application.
import type { JsonObject } from '../core';
import type { Identity, NoFields, Screen } from '../frame';

declare module '../frame' {
  interface ScreenRecords {
    terrain: { me: Identity; autoOpen: boolean };
    'terrain-mission': { me: Identity; id: string };
    planning: NoFields;
    'planning-reglages': NoFields;
    missions: NoFields;
    mission: { id: string };
    /** Until the mission form is built, what it starts from travels as the service answered it. */
    'mission-form': { back: Screen; draft?: JsonObject; mission?: JsonObject; slot?: JsonObject };
  }
}
