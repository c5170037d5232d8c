// Expenses: what the company spends, gathered by month from received invoices, bank
// operations and typed entries, with their classification.
import { z } from 'zod';
import { calendarDateSchema, readableEntries } from '../../values/schemas';
import { nothing, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { path, withQuery } from '../paths';

const cents = z.number().int();

export const expenseRowSchema = z.looseObject({
  key: z.string(),
  source: z.enum(['RECUE', 'BANQUE', 'SAISIE']),
  id: z.string(),
  on: calendarDateSchema,
  supplier: z.string().nullable(),
  label: z.string(),
  number: z.string().nullable(),
  ttcCents: cents.nullable(),
  isCreditNote: z.boolean(),
  receivedState: z.string().nullable(),
  status: z.enum(['A_CLASSER', 'CLASSE', 'PAS_UN_FRAIS', 'AUTO']),
  autoReason: z.string().nullable(),
  category: z.string().nullable(),
  notReason: z.string().nullable(),
  vat: z
    .looseObject({ mode: z.string().nullable(), rateBp: z.number().int().nullable(), cents: cents.nullable() })
    .nullable(),
  countedCents: cents.nullable(),
  vatUnknown: z.boolean(),
  needsAmounts: z.boolean(),
  linkedBankLineId: z.string().nullable(),
  linkedBankOn: calendarDateSchema.nullable(),
  underDoc: z.string().nullable(),
  linkProposal: z
    .looseObject({ bankLineId: z.string(), on: calendarDateSchema, label: z.string(), amountCents: cents })
    .nullable(),
  suggestion: z
    .looseObject({ category: z.string(), notReason: z.string().nullable(), by: z.string(), safe: z.boolean() })
    .nullable(),
  vatRates: z.array(z.number().int()),
});
export type ExpenseRow = z.infer<typeof expenseRowSchema>;

export const expensesPageSchema = z.looseObject({
  period: z.looseObject({ kind: z.enum(['MOIS', 'TRIMESTRE']), start: calendarDateSchema, end: calendarDateSchema }),
  profile: z.looseObject({ chargesVat: z.boolean(), isMicro: z.boolean(), vatRates: z.array(z.number().int()) }),
  // A row this program cannot read yet is left out alone.
  rows: readableEntries(expenseRowSchema),
  summary: z.looseObject({
    byCategory: z.array(z.looseObject({ category: z.string(), cents })),
    directCents: cents,
    totalCents: cents,
    toClassify: z.looseObject({ count: z.number().int(), cents }),
    vatUnknownCents: cents,
  }),
});
export type ExpensesPage = z.infer<typeof expensesPageSchema>;

export function expenseCalls(at: Endpoints) {
  return {
    expenses: async (from: string, to: string): Promise<ExpensesPage> =>
      at.get(expensesPageSchema, withQuery('/expenses', { from, to })),
    addExpense: async (entry: JsonObject) => at.post(nothing, '/expenses/entries', entry),
    deleteExpense: async (entryId: string) => at.delete(nothing, path`/expenses/entries/${entryId}`),
    classifyExpense: async (source: string, id: string, classification: JsonObject) =>
      at.put(nothing, path`/expenses/${source}/${id}/classification`, classification),
    linkExpense: async (link: JsonObject) => at.post(nothing, '/expenses/links', link),
    unlinkExpense: async (linkId: string) => at.delete(nothing, path`/expenses/links/${linkId}`),
    expensesExport: async (from: string, to: string): Promise<Blob | null> =>
      at.download(withQuery('/analytics/export-frais.csv', { from, to })),
  };
}
