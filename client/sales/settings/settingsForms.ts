import { z } from 'zod';
import { formatAmountInput, plainLine, type InvoiceSettingsAnswer } from '../../core';
import { parseValidity, type QuoteSettings } from '../quotes';

// The quote and invoice settings forms: what the owner types, the checks in the
// order they are told, and the bodies sent.

export const SETTINGS_TEXTS = {
  saved: 'Réglages enregistrés.',
  validity: 'La validité va de 1 à 365 jours.',
  vatForm: "Ce numéro de TVA n'a pas la bonne forme : FR, 2 caractères, puis les 9 chiffres du SIREN.",
  vatMissing: 'Indiquez votre numéro de TVA, ou décochez la confirmation.',
  capital: 'Écrivez le capital en euros, par exemple 1 000.',
  sentences: 'Vérifiez les phrases : elles ne peuvent pas être vides.',
  counter: "Écrivez le numéro de votre dernière facture de l'année, par exemple 41.",
  counterClosed: 'La numérotation de cette année a déjà commencé : le numéro de départ ne se change plus.',
  proposedVat: 'Numéro calculé à partir de votre SIREN. Vérifiez-le sur un ancien document avant de le confirmer.',
} as const;

export const counterNoted = (lastNumber: number): string =>
  `C'est noté : votre prochaine facture portera le numéro ${lastNumber + 1}.`;

export type Checked<T> = { ok: true; body: T } | { ok: false; error: string };

// ---- quote settings ----------------------------------------------------------

export type QuoteSettingsForm = {
  validityText: string;
  depositBp: number | null;
  paymentTerms: string;
  freeQuote: boolean;
  insurerName: string;
  insurancePolicy: string;
  insuranceArea: string;
};

export function quoteSettingsForm(s: QuoteSettings): QuoteSettingsForm {
  return {
    validityText: String(s.validityDays),
    depositBp: s.depositBp,
    paymentTerms: s.paymentTerms,
    freeQuote: s.freeQuote,
    insurerName: s.insurerName ?? '',
    insurancePolicy: s.insurancePolicy ?? '',
    insuranceArea: s.insuranceArea ?? '',
  };
}

const emptiedToNull = (text: string): string | null => (text.trim() === '' ? null : text.trim());

/** The loaded settings with the edited fields. */
export function checkQuoteSettings(loaded: QuoteSettings, form: QuoteSettingsForm): Checked<QuoteSettings> {
  const validityDays = parseValidity(form.validityText);
  if (validityDays === null) return { ok: false, error: SETTINGS_TEXTS.validity };
  return {
    ok: true,
    body: {
      ...loaded,
      validityDays,
      depositBp: form.depositBp,
      paymentTerms: form.paymentTerms.trim(),
      freeQuote: form.freeQuote,
      insurerName: emptiedToNull(form.insurerName),
      insurancePolicy: emptiedToNull(form.insurancePolicy),
      insuranceArea: emptiedToNull(form.insuranceArea),
    },
  };
}

// ---- invoice settings --------------------------------------------------------

export const MAX_SHARE_CAPITAL_CENTS = 100_000_000_000;

export const invoiceSettingsSchema = z.object({
  paymentDays: z.number().int().min(0).max(60),
  latePenaltyText: plainLine({ max: 300 }),
  discountText: plainLine({ max: 200 }),
  vatNumber: z.string().nullable(),
  vatNumberConfirmed: z.boolean(),
  shareCapitalCents: z.number().int().min(1).max(MAX_SHARE_CAPITAL_CENTS).nullable(),
  registration: plainLine({ max: 120, required: false }),
  vatOnDebits: z.boolean(),
  approvedCenter: z.boolean(),
});
export type InvoiceSettings = z.output<typeof invoiceSettingsSchema>;

export { invoiceSettingsAnswerSchema, type InvoiceSettingsAnswer } from '../../core';

export type InvoiceSettingsForm = {
  paymentDays: number;
  latePenaltyText: string;
  discountText: string;
  vatNumber: string;
  vatNumberConfirmed: boolean;
  capitalText: string;
  registration: string;
  vatOnDebits: boolean;
  approvedCenter: boolean;
};

export function invoiceSettingsForm(s: InvoiceSettingsAnswer): InvoiceSettingsForm {
  return {
    paymentDays: s.paymentDays,
    latePenaltyText: s.latePenaltyText,
    discountText: s.discountText,
    vatNumber: s.vatNumber ?? s.proposedVatNumber ?? '',
    vatNumberConfirmed: s.vatNumberConfirmed,
    capitalText: s.shareCapitalCents === null ? '' : formatAmountInput(s.shareCapitalCents),
    registration: s.registration ?? '',
    vatOnDebits: s.vatOnDebits,
    approvedCenter: s.approvedCenter,
  };
}

/** 0, 15, 30, 45 and 60 days and the stored value, ascending. */
export function paymentDayChoices(stored: number): { value: number; label: string }[] {
  const days = [...new Set([0, 15, 30, 45, 60, stored])].sort((a, b) => a - b);
  return days.map((d) => ({ value: d, label: d === 0 ? 'À réception' : `${d} jours` }));
}

const VAT_NUMBER_FORM = /^FR[A-Z0-9]{2}[0-9]{9}$/;

/**
 * Euros of a share capital, as cents: up to the contract's 1 000 000 000 €
 * (ten digits of euros, more than a price field takes), spaces ignored.
 */
export function parseCapitalCents(text: string): number | null {
  const match = /^([0-9]{1,10})(?:[.,]([0-9]{1,2}))?$/.exec(text.replace(/\s/g, ''));
  if (!match) return null;
  const [, whole = '', decimals = ''] = match;
  return Number(whole) * 100 + Number(decimals.padEnd(2, '0'));
}

export function checkInvoiceSettings(form: InvoiceSettingsForm): Checked<InvoiceSettings> {
  const vatNumber = form.vatNumber.replace(/\s/g, '').toUpperCase();
  if (vatNumber !== '' && !VAT_NUMBER_FORM.test(vatNumber)) return { ok: false, error: SETTINGS_TEXTS.vatForm };
  if (form.vatNumberConfirmed && vatNumber === '') return { ok: false, error: SETTINGS_TEXTS.vatMissing };
  let shareCapitalCents: number | null = null;
  if (form.capitalText.trim() !== '') {
    shareCapitalCents = parseCapitalCents(form.capitalText);
    if (shareCapitalCents === null || shareCapitalCents < 1 || shareCapitalCents > MAX_SHARE_CAPITAL_CENTS) {
      return { ok: false, error: SETTINGS_TEXTS.capital };
    }
  }
  const body = invoiceSettingsSchema.safeParse({
    paymentDays: form.paymentDays,
    latePenaltyText: form.latePenaltyText,
    discountText: form.discountText,
    vatNumber: vatNumber === '' ? null : vatNumber,
    vatNumberConfirmed: form.vatNumberConfirmed,
    shareCapitalCents,
    registration: form.registration,
    vatOnDebits: form.vatOnDebits,
    approvedCenter: form.approvedCenter,
  });
  return body.success ? { ok: true, body: body.data } : { ok: false, error: SETTINGS_TEXTS.sentences };
}

/** The last invoice number made elsewhere: 1 to 6 digits. */
export function parseCounterStart(text: string): number | null {
  const t = text.trim();
  return /^[0-9]{1,6}$/.test(t) ? Number(t) : null;
}
