// The service's search over clients, quotes, invoices, received invoices, folders,
// missions and signed documents.
import { z } from 'zod';
import { readableEntries } from '../../values/schemas';
import type { Endpoints } from '../endpoints';
import { withQuery } from '../paths';

export const SEARCH_GROUPS = ['CLIENTS', 'QUOTES', 'INVOICES', 'RECEIVED', 'FOLDERS', 'MISSIONS', 'DOCUMENTS'] as const;
export type SearchGroupKey = (typeof SEARCH_GROUPS)[number];

export const searchItemSchema = z.looseObject({
  id: z.string(),
  label: z.string(),
  detail: z.string().nullable(),
  state: z.string().nullable(),
  currency: z.string().nullable(),
  amountCents: z.number().int().nullable(),
  clientId: z.string().nullable(),
  archived: z.boolean(),
});
export type SearchItem = z.infer<typeof searchItemSchema>;

// A group of a kind this program does not know yet is left out; the others are shown.
export const searchAnswerSchema = z.looseObject({
  groups: readableEntries(z.looseObject({ key: z.enum(SEARCH_GROUPS), items: z.array(searchItemSchema) })),
});
export type SearchAnswer = z.infer<typeof searchAnswerSchema>;

const TIMEOUT = { search: 20_000 } as const;

export function searchCalls(at: Endpoints) {
  return {
    search: async (q: string, signal?: AbortSignal): Promise<SearchAnswer> =>
      at.get(searchAnswerSchema, withQuery('/search', { q }), { timeoutMs: TIMEOUT.search, signal }),
  };
}
