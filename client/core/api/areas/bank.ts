// The bank: accounts, statement imports and their preview, the matching of operations,
// and the money actually available.
import { z } from 'zod';
import { calendarDateSchema, readableEntries } from '../../values/schemas';
import { createdSchema, nothing, type Created, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { path } from '../paths';

const cents = z.number().int();
const balanceSchema = z.looseObject({ cents, on: calendarDateSchema });

export const csvMappingSchema = z.looseObject({
  headerRow: z.number().int(),
  date: z.number().int(),
  label: z.number().int(),
  amount: z.union([
    z.looseObject({ kind: z.literal('SIGNED'), col: z.number().int() }),
    z.looseObject({ kind: z.literal('SPLIT'), debit: z.number().int(), credit: z.number().int() }),
  ]),
  balance: z.number().int().nullable(),
});
export type CsvMapping = z.infer<typeof csvMappingSchema>;

export const bankAccountSchema = z.looseObject({
  id: z.string(),
  name: z.string(),
  last4: z.string().nullable(),
  csvMapping: csvMappingSchema.nullable(),
  balance: balanceSchema.nullable(),
});
export type BankAccount = z.infer<typeof bankAccountSchema>;

export const bankAccountsSchema = z.looseObject({ accounts: z.array(bankAccountSchema), pdfReading: z.boolean() });
export type BankAccounts = z.infer<typeof bankAccountsSchema>;

export const statementLineSchema = z.looseObject({
  operationOn: calendarDateSchema,
  label: z.string(),
  amountCents: cents,
  bankRef: z.string().nullable(),
});
export type StatementLine = z.infer<typeof statementLineSchema>;

export const STATEMENT_FORMATS = ['CSV', 'OFX', 'PDF'] as const;

export const importPreviewSchema = z.looseObject({
  format: z.enum(STATEMENT_FORMATS),
  lines: z.array(statementLineSchema),
  errors: z.array(z.looseObject({ row: z.number().int(), reason: z.string() })),
  period: z.looseObject({ start: calendarDateSchema, end: calendarDateSchema }).nullable(),
  balance: balanceSchema.nullable(),
  csv: z.looseObject({ preview: z.array(z.array(z.string())), mapping: csvMappingSchema.nullable() }).nullable(),
  pdf: z.looseObject({ openingCents: cents, closingCents: cents, gapCents: cents }).nullable(),
  newCount: z.number().int().min(0),
  skipped: z.array(z.looseObject({ reason: z.string(), line: statementLineSchema })),
});
export type ImportPreview = z.infer<typeof importPreviewSchema>;

export const bankImportSchema = z.looseObject({
  id: z.string(),
  accountId: z.string(),
  format: z.enum(STATEMENT_FORMATS),
  periodStart: calendarDateSchema.nullable(),
  periodEnd: calendarDateSchema.nullable(),
  lineCount: z.number().int(),
  balance: balanceSchema.nullable(),
  createdAt: z.string(),
});
export type BankImport = z.infer<typeof bankImportSchema>;

/** The service's proposal for one operation; its `kind` says which fields it carries. */
export const matchProposalSchema = z.looseObject({
  kind: z.enum(['PAIEMENT_CREE', 'PAIEMENT_RELIE', 'RECETTE_SANS_FACTURE', 'URSSAF', 'TVA']),
});

const operationFields = {
  id: z.string(),
  accountId: z.string(),
  operationOn: calendarDateSchema,
  label: z.string(),
  amountCents: cents,
};

// An operation, invoice or match this program cannot read yet is left out alone.
export const toMatchListSchema = z.looseObject({
  lines: readableEntries(z.looseObject({ ...operationFields, proposal: matchProposalSchema.nullable().catch(null) })),
  openInvoices: z.array(
    z.looseObject({
      id: z.string(),
      number: z.string().nullable(),
      clientName: z.string().nullable(),
      restCents: cents,
    }),
  ),
  unpaidUrssaf: z.array(
    z.looseObject({ declarationId: z.string(), start: calendarDateSchema, end: calendarDateSchema, totalCents: cents }),
  ),
  micro: z.boolean(),
  franchise: z.boolean(),
  matched: readableEntries(
    z.looseObject({ ...operationFields, matchId: z.string(), kind: z.string(), invoiceNumber: z.string().nullable() }),
  ),
});
export type ToMatchList = z.infer<typeof toMatchListSchema>;

export const availableCashSchema = z.looseObject({
  available: z
    .looseObject({
      bankCents: cents,
      asOf: calendarDateSchema,
      urssafCents: cents,
      vatCents: cents.nullable(),
      availableCents: cents,
      stale: z.boolean(),
    })
    .nullable(),
  urssaf: z
    .looseObject({
      cents,
      declaredCents: cents,
      estimatedCents: cents,
      rateMissing: z.boolean(),
      periods: z.array(
        z.looseObject({
          start: calendarDateSchema,
          end: calendarDateSchema,
          declarationId: z.string().nullable(),
          paid: z.boolean(),
        }),
      ),
    })
    .nullable(),
  vat: z.looseObject({ cents, paidUntil: calendarDateSchema.nullable() }).nullable(),
  marks: z.array(z.looseObject({ matchId: z.string(), kind: z.string() })),
  toMatchCount: z.number().int().min(0),
});
export type AvailableCash = z.infer<typeof availableCashSchema>;

export function bankCalls(at: Endpoints) {
  return {
    bankAvailable: async (): Promise<AvailableCash> => at.get(availableCashSchema, '/bank/available'),
    bankAccounts: async (): Promise<BankAccounts> => at.get(bankAccountsSchema, '/bank/accounts'),
    /** The last four digits are never asked for: the service gets null. */
    createBankAccount: async (name: string): Promise<Created> =>
      at.post(createdSchema, '/bank/accounts', { name, last4: null }),
    bankPreview: async (accountId: string, fileBase64: string, mapping?: JsonObject | null): Promise<ImportPreview> =>
      at.post(importPreviewSchema, '/bank/imports/preview', { accountId, fileBase64, mapping: mapping ?? undefined }),
    bankImport: async (body: JsonObject) => at.post(nothing, '/bank/imports', body),
    bankImports: async (): Promise<BankImport[]> => at.get(z.array(bankImportSchema), '/bank/imports'),
    withdrawBankImport: async (importId: string) => at.post(nothing, path`/bank/imports/${importId}/withdraw`),
    bankToMatch: async (): Promise<ToMatchList> => at.get(toMatchListSchema, '/bank/to-match'),
    matchBankLine: async (lineId: string, match: JsonObject) =>
      at.post(nothing, path`/bank/lines/${lineId}/match`, match),
    unmatchBank: async (matchId: string) => at.post(nothing, path`/bank/matches/${matchId}/cancel`),
    urssafPaid: async (declarationId: string) => at.post(nothing, '/bank/urssaf-paid', { declarationId }),
    vatPaid: async (paidUntil: string) => at.post(nothing, '/bank/vat-paid', { paidUntil }),
  };
}
