// The records of the field screens: missions, planning and the field worker's application.
import type { JsonObject, Mission, MissionDraft } from '../core';
import type { Identity, NoFields, Screen } from '../frame';

declare module '../frame' {
  interface ScreenRecords {
    terrain: { me: Identity; autoOpen: boolean };
    'terrain-mission': { me: Identity; id: string };
    planning: NoFields;
    'planning-reglages': NoFields;
    missions: NoFields;
    mission: { id: string };
    /** The form starts from a quote's draft or a mission to change; the slot is the planning's, as it comes. */
    'mission-form': { back: Screen; draft?: MissionDraft; mission?: Mission; slot?: JsonObject };
  }
}
