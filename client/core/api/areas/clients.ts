// Clients: the records, the list with what each owes, and the overview of one client.
import { z } from 'zod';
import { instantSchema, readableEntries } from '../../values/schemas';
import { nothing, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { flag, given } from '../optional';
import { path, withQuery } from '../paths';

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
// Where a client is looked up or chosen, one this program cannot read yet is left out alone.
export const clientListSchema = readableEntries(clientSchema);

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
export type ClientsWithSummary = z.infer<typeof clientsWithSummarySchema>;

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

export const sectionSchema = z.object({
  key: z.enum(SECTION_KEYS),
  count: z.number().int(),
  lines: z.array(sectionLineSchema),
});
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

const clientsAnswerSchema = z.looseObject({ clients: clientListSchema });

export function clientCalls(at: Endpoints) {
  return {
    async clients(archived?: boolean): Promise<Client[]> {
      return (await at.get(clientsAnswerSchema, withQuery('/clients', { archived: flag(archived) }))).clients;
    },
    clientsWithSummary: async (archived?: boolean): Promise<ClientsWithSummary> =>
      at.get(clientsWithSummarySchema, withQuery('/clients', { summary: 1, archived: flag(archived) })),
    clientOverview: async (clientId: string, section?: string | null): Promise<Overview> =>
      at.get(overviewSchema, withQuery(path`/clients/${clientId}/overview`, { section: given(section) })),
    createClient: async (client: JsonObject): Promise<Client> => at.post(clientSchema, '/clients', client),
    updateClient: async (clientId: string, client: JsonObject): Promise<Client> =>
      at.put(clientSchema, path`/clients/${clientId}`, client),
    archiveClient: async (clientId: string) => at.post(nothing, path`/clients/${clientId}/archive`),
    restoreClient: async (clientId: string) => at.post(nothing, path`/clients/${clientId}/restore`),
    anonymizeClient: async (clientId: string) => at.post(nothing, path`/clients/${clientId}/anonymize`),
  };
}
