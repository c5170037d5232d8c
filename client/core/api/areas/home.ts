// The home: the points the service prepares, the counts behind the local points, the
// points hidden until tomorrow, the erasure notices and the delay notice of a mission.
import { z } from 'zod';
import { calendarDateSchema, instantSchema, readableEntries } from '../../values/schemas';
import { nothing } from '../answers';
import type { Endpoints } from '../endpoints';
import { path } from '../paths';

export const POINT_FAMILIES = [
  'TVA_MAJOREE',
  'TVA_AN_DERNIER',
  'MISSION_DU_JOUR',
  'ACTIONS',
  'FACTURES_REFUSEES',
  'DEMANDES',
  'AGENDA',
  'CRENEAU',
  'RELANCE_EMAIL',
  'A_FACTURER',
  'DEVIS',
  'DECLARATION',
  'PIECE',
  'TERRAIN',
  'RECUES',
  'VIREMENTS',
  'TAUX',
  'CONSERVATION',
  'URSSAF',
  'SEUIL_TVA',
  'BUDGET',
  'SIGNATURE',
] as const;
export type PointFamily = (typeof POINT_FAMILIES)[number];

/** Where a point's button leads: a screen name with the identifier or tab it needs. */
export const pointTargetSchema = z.looseObject({
  screen: z.string(),
  id: z.string().optional(),
  tab: z.string().optional(),
  quoteId: z.string().optional(),
  missionId: z.string().optional(),
});

const titlePartSchema = z.union([
  z.string(),
  z.looseObject({ amount: z.string() }),
  z.looseObject({ n: z.looseObject({ singular: z.string(), plural: z.string() }) }),
  z.looseObject({ since: z.array(z.looseObject({ subject: z.string(), days: z.number().int() })) }),
]);

const buttonSchema = z.looseObject({
  label: z.string(),
  to: pointTargetSchema.optional(),
  dismissBudget: z.boolean().optional(),
});

export const pointSchema = z.looseObject({
  family: z.enum(POINT_FAMILIES),
  subjects: z.array(z.string()),
  tone: z.enum(['warning', 'pending', 'neutral']),
  title: z.array(titlePartSchema),
  text: z.string().optional(),
  action: buttonSchema,
  link: z.looseObject({ label: z.string(), to: pointTargetSchema }).optional(),
  hideable: z.boolean(),
  count: z.number().int().optional(),
  many: z
    .looseObject({ title: z.array(titlePartSchema), text: z.string().optional(), action: buttonSchema })
    .optional(),
});
export type Point = z.infer<typeof pointSchema>;

export const erasureNoticeSchema = z.looseObject({
  id: z.string(),
  purgeOn: calendarDateSchema,
  lines: readableEntries(
    z.looseObject({
      kind: z.enum(['PHOTOS', 'VOCAUX', 'DOSSIER', 'DOCUMENT']),
      id: z.string(),
      count: z.number().int(),
      label: z.string(),
    }),
  ),
});
export type ErasureNotice = z.infer<typeof erasureNoticeSchema>;

// A point or a notice of a kind this program does not know yet is left out on its own.
export const homeAnswerSchema = z.looseObject({
  radarCandidates: readableEntries(pointSchema),
  agendaStale: z.looseObject({ label: z.string(), since: instantSchema }).nullable(),
  pendingActions: z.array(z.looseObject({ id: z.string(), createdAt: instantSchema })),
  newRequestIds: z.array(z.string()),
  conservation: readableEntries(erasureNoticeSchema),
  hidden: z.array(z.looseObject({ family: z.string(), subject: z.string() })),
  briefing: z.boolean(),
  missionsToday: z.number().int().min(0),
  serverNow: instantSchema,
  nextBoundary: instantSchema.nullable(),
});
export type HomeAnswer = z.infer<typeof homeAnswerSchema>;

/** The delay notice of a mission: the action that tells the client, and where it stands (an action status). */
export const delayNoticeSchema = z.looseObject({ status: z.string(), actionId: z.string() });
export type DelayNotice = z.infer<typeof delayNoticeSchema>;

export function homeCalls(at: Endpoints) {
  return {
    home: async (): Promise<HomeAnswer> => at.get(homeAnswerSchema, '/home'),
    hideHome: async (family: string, subjects: readonly string[]) =>
      at.post(nothing, '/home/hide', { family, subjects }),
    conservation: async (): Promise<ErasureNotice[]> => at.get(readableEntries(erasureNoticeSchema), '/conservation'),
    delayNotice: async (missionId: string): Promise<DelayNotice> =>
      at.post(delayNoticeSchema, path`/missions/${missionId}/delay-notice`),
  };
}
