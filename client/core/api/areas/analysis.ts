// The activity analysis of a month or a quarter, its findings and exports, and the
// archive for the accountant.
import { z } from 'zod';
import { calendarDateSchema } from '../../values/schemas';
import type { Endpoints } from '../endpoints';
import { flag } from '../optional';
import { path, withQuery } from '../paths';

export type AccountantExport = ({ month: string } | { year: number | string }) & { folders?: boolean };

export const analysisPeriodSchema = z.looseObject({
  kind: z.enum(['MOIS', 'TRIMESTRE']),
  start: calendarDateSchema,
  end: calendarDateSchema,
});

// The figures are many; the client holds them as the service gives them, each group a record.
export const activityFiguresSchema = z.looseObject({
  period: analysisPeriodSchema,
  inProgress: z.boolean(),
  sold: z.looseObject({ htCents: z.number().int().nullable(), ttcCents: z.number().int().nullable() }),
  cashedTtcCents: z.number().int().nullable(),
  clients: z.looseObject({ rows: z.array(z.looseObject({ key: z.string(), name: z.string() })) }),
  items: z.looseObject({ rows: z.array(z.looseObject({ key: z.string(), label: z.string() })) }),
  quotes: z.looseObject({ signed: z.number().int(), accepted: z.number().int() }),
  collection: z.looseObject({ avgDays: z.number().int().nullable(), count: z.number().int() }),
  months: z.array(z.looseObject({ period: analysisPeriodSchema })),
  dropAlert: z.boolean(),
  expenses: z.looseObject({ hasSources: z.boolean() }),
});

export const analyticsSchema = z.looseObject({
  figures: activityFiguresSchema,
  profile: z.looseObject({
    territory: z.string(),
    isMicro: z.boolean(),
    chargesVat: z.boolean(),
    hasAccountant: z.boolean().nullable(),
  }),
});
export type Analytics = z.infer<typeof analyticsSchema>;

export const insightSchema = z.looseObject({
  title: z.string(),
  observation: z.string(),
  severity: z.enum(['ok', 'attention', 'alert']),
  suggestedAction: z.string().optional(),
});
export type Insight = z.infer<typeof insightSchema>;

export const insightsSchema = z.looseObject({ insights: z.array(insightSchema), stale: z.boolean() });
export type Insights = z.infer<typeof insightsSchema>;

export const analysisRunSchema = z.looseObject({
  status: z.enum(['OK', 'BUDGET', 'INDISPONIBLE', 'PAS_DE_CONSTAT', 'VIDE', 'EN_COURS']),
  insights: z.array(insightSchema).optional(),
});
export type AnalysisRun = z.infer<typeof analysisRunSchema>;

const TIMEOUT = { accountantExport: 300_000 } as const;

export function analysisCalls(at: Endpoints) {
  return {
    analytics: async (from: string, to: string): Promise<Analytics> =>
      at.get(analyticsSchema, withQuery('/analytics', { from, to })),
    analyticsExport: async (format: string, from: string, to: string): Promise<Blob | null> =>
      at.download(withQuery(path`/analytics/export.${format}`, { from, to })),
    analyticsInsights: async (from: string, to: string): Promise<Insights> =>
      at.get(insightsSchema, withQuery('/analytics/insights', { from, to })),
    analyzeMonth: async (from: string, to: string): Promise<AnalysisRun> =>
      at.post(analysisRunSchema, '/analytics/insights', { from, to }),
    async exportAccountant(what: AccountantExport): Promise<Blob | null> {
      const period = 'month' in what ? { month: what.month } : { year: what.year };
      return at.download(
        withQuery('/exports/accountant.zip', { ...period, folders: flag(what.folders) }),
        TIMEOUT.accountantExport,
      );
    },
  };
}
