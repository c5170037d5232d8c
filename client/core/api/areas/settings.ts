// The quote and invoice settings: what new documents start from and the mentions they carry.
import { z } from 'zod';
import { nothing, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';

export const quoteSettingsSchema = z.object({
  validityDays: z.number().int().min(1).max(365),
  paymentTerms: z.string(),
  depositBp: z.number().int().min(1).max(10_000).nullable(),
  freeQuote: z.boolean(),
  insurerName: z.string().nullable().optional(),
  insurancePolicy: z.string().nullable().optional(),
  insuranceArea: z.string().nullable().optional(),
});
export type QuoteSettings = z.infer<typeof quoteSettingsSchema>;

export const invoiceSettingsAnswerSchema = z.object({
  paymentDays: z.number().int(),
  latePenaltyText: z.string(),
  discountText: z.string(),
  vatNumber: z.string().nullable(),
  vatNumberConfirmed: z.boolean(),
  shareCapitalCents: z.number().int().nullable(),
  registration: z.string().nullable(),
  vatOnDebits: z.boolean(),
  approvedCenter: z.boolean(),
  proposedVatNumber: z.string().nullable(),
  counterStartOpen: z.boolean(),
  counterYear: z.number().int(),
});
export type InvoiceSettingsAnswer = z.infer<typeof invoiceSettingsAnswerSchema>;

export function settingsCalls(at: Endpoints) {
  return {
    quoteSettings: async (): Promise<QuoteSettings> => at.get(quoteSettingsSchema, '/quote-settings'),
    saveQuoteSettings: async (settings: JsonObject) => at.put(nothing, '/quote-settings', settings),
    invoiceSettings: async (): Promise<InvoiceSettingsAnswer> =>
      at.get(invoiceSettingsAnswerSchema, '/invoice-settings'),
    saveInvoiceSettings: async (settings: JsonObject) => at.put(nothing, '/invoice-settings', settings),
    setCounterStart: async (lastNumber: number): Promise<InvoiceSettingsAnswer> =>
      at.post(invoiceSettingsAnswerSchema, '/invoice-settings/counter-start', { lastNumber }),
  };
}
