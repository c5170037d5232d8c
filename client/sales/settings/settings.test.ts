import { describe, expect, it } from 'vitest';
import { contractCases } from '../../core/testing/contractCases';
import type { QuoteSettings } from '../quotes';
import {
  checkInvoiceSettings,
  checkQuoteSettings,
  counterNoted,
  invoiceSettingsForm,
  paymentDayChoices,
  parseCounterStart,
  quoteSettingsForm,
  SETTINGS_TEXTS,
  type InvoiceSettingsAnswer,
  type InvoiceSettingsForm,
} from './settingsForms';

const answer: InvoiceSettingsAnswer = {
  paymentDays: 30,
  latePenaltyText: "Pénalités de retard : trois fois le taux d'intérêt légal",
  discountText: 'néant',
  vatNumber: null,
  vatNumberConfirmed: false,
  shareCapitalCents: null,
  registration: null,
  vatOnDebits: false,
  approvedCenter: false,
  proposedVatNumber: 'FR44732829320',
  counterStartOpen: true,
  counterYear: 2026,
};
const form = (change: Partial<InvoiceSettingsForm> = {}): InvoiceSettingsForm => ({
  ...invoiceSettingsForm(answer),
  vatNumber: '',
  ...change,
});

describe('invoice settings', () => {
  it('starts from the stored number, else the proposed one, and the capital in its input form', () => {
    expect(invoiceSettingsForm(answer).vatNumber).toBe('FR44732829320');
    expect(invoiceSettingsForm({ ...answer, vatNumber: 'FR12345678901' }).vatNumber).toBe('FR12345678901');
    expect(invoiceSettingsForm({ ...answer, shareCapitalCents: 100_050 }).capitalText).toBe('1000,50');
  });

  it.each([
    ['a VAT number typed with spaces, in lower case', { vatNumber: 'fr 12 345678901' }, { vatNumber: 'FR12345678901' }],
    ['a capital of "1 000"', { capitalText: '1 000' }, { shareCapitalCents: 100_000 }],
    [
      'the largest capital the contract allows',
      { capitalText: '1 000 000 000' },
      { shareCapitalCents: 100_000_000_000 },
    ],
    ['an emptied registration', { registration: '  ' }, { registration: null }],
  ])('sends %s', (_name, change, sent) => {
    const checked = checkInvoiceSettings(form(change));
    expect(checked.ok && checked.body).toMatchObject(sent);
  });

  it.each([
    ['ten characters after FR', { vatNumber: 'FR1234567890' }, SETTINGS_TEXTS.vatForm],
    ['a bad number before a bad capital', { vatNumber: 'BE0123456789', capitalText: 'x' }, SETTINGS_TEXTS.vatForm],
    ['the confirmation without number', { vatNumberConfirmed: true }, SETTINGS_TEXTS.vatMissing],
    ['a capital of 0', { capitalText: '0' }, SETTINGS_TEXTS.capital],
    ['a capital above the maximum', { capitalText: '1000000000,01' }, SETTINGS_TEXTS.capital],
    ['an empty late-payment sentence', { latePenaltyText: '  ' }, SETTINGS_TEXTS.sentences],
    ['a sentence on two lines', { discountText: 'a\nb' }, SETTINGS_TEXTS.sentences],
  ])('refuses %s', (_name, change, error) => {
    expect(checkInvoiceSettings(form(change))).toEqual({ ok: false, error });
  });

  it.each(contractCases<{ input: string; valid: boolean; value?: string | null }>('vat_numbers'))(
    'reads the VAT number $input as the service does',
    ({ input, valid, value }) => {
      const checked = checkInvoiceSettings(form({ vatNumber: input }));
      expect(checked.ok).toBe(valid);
      if (checked.ok) expect(checked.body.vatNumber).toBe(value);
    },
  );

  it('offers the usual payment terms and the stored one, ascending', () => {
    expect(paymentDayChoices(20).map((c) => c.label)).toEqual([
      'À réception',
      '15 jours',
      '20 jours',
      '30 jours',
      '45 jours',
      '60 jours',
    ]);
  });

  it('reads the starting number and tells the next one', () => {
    expect(parseCounterStart(' 41 ')).toBe(41);
    expect(parseCounterStart('1234567')).toBeNull();
    expect(parseCounterStart('4a')).toBeNull();
    expect(counterNoted(41)).toBe("C'est noté : votre prochaine facture portera le numéro 42.");
  });
});

describe('quote settings', () => {
  const loaded: QuoteSettings = {
    validityDays: 30,
    paymentTerms: 'Paiement à réception de facture.',
    depositBp: null,
    freeQuote: true,
    insurerName: 'Assur',
    insurancePolicy: null,
    insuranceArea: null,
  };
  it.each(['0', '366', '', '1e2'])('refuses the validity %j', (validityText) => {
    expect(checkQuoteSettings(loaded, { ...quoteSettingsForm(loaded), validityText })).toEqual({
      ok: false,
      error: 'La validité va de 1 à 365 jours.',
    });
  });
  it('sends the loaded settings with the edits, trimmed, an emptied field as null', () => {
    const checked = checkQuoteSettings(loaded, {
      ...quoteSettingsForm(loaded),
      validityText: '60',
      paymentTerms: '  Comptant.  ',
      insurerName: ' ',
      insuranceArea: 'France métropolitaine',
    });
    expect(checked).toEqual({
      ok: true,
      body: {
        ...loaded,
        validityDays: 60,
        paymentTerms: 'Comptant.',
        insurerName: null,
        insuranceArea: 'France métropolitaine',
      },
    });
  });
});
