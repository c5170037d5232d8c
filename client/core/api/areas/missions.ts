// Missions: the owner's list and sheet, the form's saving, the status changes and the
// draft taken from a quote; the suggestions drawn from field reports are read here too.
import { z } from 'zod';
import { calendarDateSchema, instantSchema, readableEntries } from '../../values/schemas';
import { createdSchema, type Created, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { path, withQuery } from '../paths';

export const MISSION_STATUSES = ['A_FAIRE', 'COMMENCEE', 'TERMINEE', 'ANNULEE'] as const;
export type MissionStatus = (typeof MISSION_STATUSES)[number];

export const missionSchema = z.looseObject({
  id: z.string(),
  title: z.string(),
  status: z.enum(MISSION_STATUSES),
  clientId: z.string().nullable(),
  clientName: z.string().nullable(),
  quoteId: z.string().nullable(),
  quoteNumber: z.string().nullable(),
  place: z.string().nullable(),
  contactName: z.string().nullable(),
  contactPhone: z.string().nullable(),
  scheduledOn: calendarDateSchema.nullable(),
  startsAt: instantSchema.nullable(),
  startTime: z.string().nullable(),
  durationMinutes: z.number().int().nullable(),
  endsOn: calendarDateSchema.nullable(),
  steps: z.array(z.string()),
  instructions: z.string().nullable(),
  startedAt: instantSchema.nullable(),
  closedAt: instantSchema.nullable(),
  createdAt: instantSchema,
  updatedAt: instantSchema,
  assignees: z.array(z.looseObject({ id: z.string(), name: z.string() })),
  reportCount: z.number().int(),
  toReview: z.boolean(),
});
export type Mission = z.infer<typeof missionSchema>;

/** What the mission form takes from a signed quote; any other field is ignored. */
export const missionDraftSchema = z.looseObject({
  title: z.string(),
  clientId: z.string().nullable(),
  quoteId: z.string().nullable(),
  place: z.string().nullable(),
  contactName: z.string().nullable(),
  contactPhone: z.string().nullable(),
  steps: z.array(z.string()),
});
export type MissionDraft = z.infer<typeof missionDraftSchema>;

export const missionSuggestionSchema = z.looseObject({
  id: z.string(),
  intent: z.enum(['STATUT', 'PREUVE', 'RESSOURCE', 'OPPORTUNITE']),
  summary: z.string(),
  statusHint: z.enum(['COMMENCEE', 'TERMINEE']).nullable(),
  incident: z.boolean(),
  catalogItemId: z.string().nullable(),
  catalogItemLabel: z.string().nullable(),
  state: z.enum(['PROPOSEE', 'FAITE', 'ECARTEE']),
});
export type MissionSuggestion = z.infer<typeof missionSuggestionSchema>;

export function missionCalls(at: Endpoints) {
  return {
    // A mission this program cannot read yet is left out alone.
    missions: async (state: string): Promise<Mission[]> =>
      at.get(readableEntries(missionSchema), withQuery('/missions', { state })),
    mission: async (missionId: string): Promise<Mission> => at.get(missionSchema, path`/missions/${missionId}`),
    createMission: async (mission: JsonObject): Promise<Created> => at.post(createdSchema, '/missions', mission),
    updateMission: async (missionId: string, mission: JsonObject): Promise<Created> =>
      at.put(createdSchema, path`/missions/${missionId}`, mission),
    missionStatus: async (missionId: string, to: string): Promise<Mission> =>
      at.post(missionSchema, path`/missions/${missionId}/status`, { to }),
    missionDraft: async (quoteId: string): Promise<MissionDraft> =>
      at.get(missionDraftSchema, path`/quotes/${quoteId}/mission-draft`),
  };
}
