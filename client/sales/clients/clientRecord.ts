import { z } from 'zod';
import { instantSchema } from '../../core';

// The client records as the service returns them.

export const CLIENT_KINDS = ['PARTICULIER', 'PROFESSIONNEL'] as const;
export type ClientKind = (typeof CLIENT_KINDS)[number];

export const clientSchema = z.object({
  id: z.string(),
  name: z.string(),
  email: z.string().nullable(),
  phone: z.string().nullable(),
  addressLine1: z.string().nullable(),
  addressLine2: z.string().nullable(),
  postalCode: z.string().nullable(),
  city: z.string().nullable(),
  kind: z.enum(CLIENT_KINDS).nullable(),
  siren: z.string().nullable(),
  country: z.string(),
  archived: z.boolean(),
  anonymizedAt: instantSchema.nullable(),
});
export type Client = z.infer<typeof clientSchema>;

export const clientSummarySchema = z.object({
  clientId: z.string(),
  dueCount: z.number().int(),
  dueCents: z.number().int(),
  lastActivityAt: instantSchema.nullable(),
});
export type ClientSummary = z.infer<typeof clientSummarySchema>;

export const clientsWithSummarySchema = z.object({
  clients: z.array(clientSchema),
  summaries: z.array(clientSummarySchema),
});

export const SECTION_KEYS = ['QUOTES', 'INVOICES', 'FOLDERS', 'MISSIONS', 'DOCUMENTS'] as const;
export type SectionKey = (typeof SECTION_KEYS)[number];

export const sectionLineSchema = z.object({
  id: z.string(),
  label: z.string().nullable(),
  state: z.string(),
  kind: z.string().nullable(),
  amountCents: z.number().int().nullable(),
  date: z.string().nullable(),
  archived: z.boolean(),
});
export type SectionLine = z.infer<typeof sectionLineSchema>;

export const sectionSchema = z.object({ key: z.enum(SECTION_KEYS), count: z.number().int(), lines: z.array(sectionLineSchema) });
export type Section = z.infer<typeof sectionSchema>;

export const overviewSchema = z.object({
  client: clientSchema,
  totals: z.object({
    year: z.number().int(),
    invoicedCents: z.number().int(),
    dueCents: z.number().int(),
    dueCount: z.number().int(),
  }),
  sections: z.array(sectionSchema),
});
export type Overview = z.infer<typeof overviewSchema>;
