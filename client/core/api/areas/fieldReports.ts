// Field reports: the field worker's missions, the photos and voice notes sent from the
// place, their transcripts, and what the owner does with them.
import { z } from 'zod';
import { calendarDateSchema, instantSchema, readableEntries } from '../../values/schemas';
import { nothing } from '../answers';
import { ApiError } from '../ApiError';
import type { Endpoints } from '../endpoints';
import { path } from '../paths';
import { MISSION_STATUSES, missionSchema, missionSuggestionSchema, type MissionSuggestion } from './missions';

/** One capture as uploaded; `capturedAt` is already on the service clock. */
export type ReportUpload = { id: string; blob: Blob; capturedAt: string; durationMs: number | null };

export const fieldReportSchema = z.looseObject({
  id: z.string(),
  kind: z.enum(['PHOTO', 'VOCAL']),
  capturedAt: instantSchema,
  durationMs: z.number().int().nullable(),
  receivedAt: instantSchema,
  purged: z.boolean(),
});
export type FieldReport = z.infer<typeof fieldReportSchema>;

// A field mission is shown as it came when it does not match its shape: the client relies
// only on its identifier, and reads the start, duration and last day as none when absent.
export const fieldMissionSchema = z.looseObject({
  id: z.string(),
  label: z.string().optional().catch(undefined),
  title: z.string().optional().catch(undefined),
  status: z.enum(MISSION_STATUSES).optional().catch(undefined),
  startsAt: instantSchema
    .nullish()
    .catch(null)
    .transform((v) => v ?? null),
  durationMinutes: z
    .number()
    .int()
    .nullish()
    .catch(null)
    .transform((v) => v ?? null),
  endsOn: calendarDateSchema
    .nullish()
    .catch(null)
    .transform((v) => v ?? null),
});
export type FieldMission = z.infer<typeof fieldMissionSchema>;

export const missionReportSchema = fieldReportSchema.extend({
  authorId: z.string(),
  authorName: z.string(),
  transcript: z
    .looseObject({
      status: z.enum(['EN_ATTENTE', 'FAITE', 'ECHEC']),
      text: z.string().nullable(),
      canRetry: z.boolean(),
    })
    .nullable(),
  suggestion: missionSuggestionSchema.nullable(),
});
export type MissionReport = z.infer<typeof missionReportSchema>;

export type SuggestionAction = 'MARQUER_TERMINEE' | 'MARQUER_COMMENCEE' | 'NOTER';

/** The suggestion acted on, and the mission when its status moved. */
export const suggestionAppliedSchema = z.looseObject({
  mission: missionSchema.nullish(),
  suggestion: missionSuggestionSchema,
});
export type SuggestionApplied = z.infer<typeof suggestionAppliedSchema>;

export function fieldReportCalls(at: Endpoints) {
  return {
    fieldMissions: async (): Promise<FieldMission[]> => at.get(readableEntries(fieldMissionSchema), '/field/missions'),
    fieldMission: async (missionId: string): Promise<FieldMission> =>
      at.get(fieldMissionSchema, path`/field/missions/${missionId}`),
    async sendReport(missionId: string, report: ReportUpload, signal?: AbortSignal): Promise<void> {
      const headers: Record<string, string> = {
        'content-type': report.blob.type || 'application/octet-stream',
        'x-report-id': report.id,
        'x-captured-at': report.capturedAt,
      };
      if (report.durationMs !== null) headers['x-duration-ms'] = String(report.durationMs);
      return at.upload(nothing, 'binary', path`/missions/${missionId}/reports`, report.blob, headers, signal);
    },
    // A report this program cannot read yet is left out alone.
    missionReports: async (missionId: string): Promise<MissionReport[]> =>
      at.get(readableEntries(missionReportSchema), path`/missions/${missionId}/reports`),
    /** The content of a report, or null when it is missing, not ready or purged (410). */
    async reportContent(missionId: string, reportId: string): Promise<Blob | null> {
      try {
        return await at.download(path`/missions/${missionId}/reports/${reportId}/content`);
      } catch (error) {
        if (error instanceof ApiError && error.status === 410) return null;
        throw error;
      }
    },
    retryTranscript: async (missionId: string, reportId: string) =>
      at.post(nothing, path`/missions/${missionId}/reports/${reportId}/transcript/retry`),
    fileReportToFolder: async (missionId: string, reportId: string, pieceId: string) =>
      at.post(nothing, path`/missions/${missionId}/reports/${reportId}/file-to-folder`, { pieceId }),
    applySuggestion: async (
      missionId: string,
      suggestionId: string,
      action: SuggestionAction,
    ): Promise<SuggestionApplied> =>
      at.post(suggestionAppliedSchema, path`/missions/${missionId}/suggestions/${suggestionId}/apply`, { action }),
    dismissSuggestion: async (missionId: string, suggestionId: string): Promise<MissionSuggestion> =>
      at.post(missionSuggestionSchema, path`/missions/${missionId}/suggestions/${suggestionId}/dismiss`),
  };
}
