// Planning and calendars: the week with its free ranges, the planning rules, the linked
// external calendars and the agenda feed the owner subscribes to.
import { z } from 'zod';
import { calendarDateSchema, instantSchema, readableEntries } from '../../values/schemas';
import { nothing, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { path, withQuery } from '../paths';

export const timeRangeSchema = z.looseObject({ start: instantSchema, end: instantSchema });
export type TimeRange = z.infer<typeof timeRangeSchema>;

export const planningWeekSchema = z.looseObject({
  days: z.array(
    z.looseObject({
      date: calendarDateSchema,
      missions: z.array(
        z.looseObject({
          id: z.string(),
          title: z.string(),
          clientName: z.string().nullable(),
          start: instantSchema,
          end: instantSchema,
          allDay: z.boolean(),
          done: z.boolean(),
        }),
      ),
      busy: z.array(timeRangeSchema),
      free: z.array(timeRangeSchema),
    }),
  ),
  nextFree: timeRangeSchema.nullable(),
  needsHours: z.boolean(),
  agendaStale: z.looseObject({ label: z.string(), since: instantSchema }).nullable(),
  timeZone: z.string(),
});
export type PlanningWeek = z.infer<typeof planningWeekSchema>;

export const planningSettingsSchema = z.looseObject({
  rules: z.looseObject({
    bufferMinutes: z.number().int(),
    noticeDays: z.number().int(),
    parallelJobs: z.number().int(),
    defaultDurationMinutes: z.number().int(),
    breakStart: z.string().nullable(),
    breakEnd: z.string().nullable(),
  }),
  workDays: z.array(z.string()),
  workHours: z.looseObject({ start: z.string(), end: z.string() }).nullable(),
});
export type PlanningSettings = z.infer<typeof planningSettingsSchema>;

export const externalCalendarSchema = z.looseObject({
  id: z.string(),
  kind: z.enum(['GOOGLE', 'OUTLOOK']),
  label: z.string(),
  createdAt: instantSchema,
  lastOkAt: instantSchema.nullable(),
  refreshedAt: instantSchema.nullable(),
  // The code of the last failed reading (`INJOIGNABLE`, `TROP_GROS`…): the screen names those it knows.
  lastError: z.string().nullable(),
  truncated: z.boolean(),
});
export type ExternalCalendar = z.infer<typeof externalCalendarSchema>;

export const agendaFeedSchema = z.looseObject({
  url: z.string().nullable(),
  active: z.boolean(),
  available: z.boolean(),
  showTitles: z.boolean(),
});
export type AgendaFeed = z.infer<typeof agendaFeedSchema>;

export function planningCalls(at: Endpoints) {
  return {
    planningWeek: async (start: string): Promise<PlanningWeek> =>
      at.get(planningWeekSchema, withQuery('/planning/week', { start })),
    planningSettings: async (): Promise<PlanningSettings> => at.get(planningSettingsSchema, '/planning/settings'),
    savePlanningSettings: async (settings: JsonObject): Promise<PlanningSettings> =>
      at.put(planningSettingsSchema, '/planning/settings', settings),
    // A calendar this program cannot read yet is left out alone.
    calendars: async (): Promise<ExternalCalendar[]> =>
      at.get(readableEntries(externalCalendarSchema), '/planning/calendars'),
    addCalendar: async (url: string, label: string | null) => at.post(nothing, '/planning/calendars', { url, label }),
    removeCalendar: async (calendarId: string) => at.post(nothing, path`/planning/calendars/${calendarId}/remove`),
    refreshCalendar: async (calendarId: string) => at.post(nothing, path`/planning/calendars/${calendarId}/refresh`),
    agendaFeed: async (): Promise<AgendaFeed> => at.get(agendaFeedSchema, '/agenda/feed'),
    setAgendaFeedTitles: async (showTitles: boolean): Promise<AgendaFeed> =>
      at.put(agendaFeedSchema, '/agenda/feed', { showTitles }),
    renewAgendaFeed: async (): Promise<AgendaFeed> => at.post(agendaFeedSchema, '/agenda/feed/renew'),
    revokeAgendaFeed: async (): Promise<AgendaFeed> => at.post(agendaFeedSchema, '/agenda/feed/revoke'),
  };
}
