import { describe, expect, it } from 'vitest';
import { ANSWER_EVERYTHING, checkTaxForm, initialTaxForm, rateCard, showsCorsicaNote, type TaxForm } from './taxForm';
import type { RateRow, TaxAnswers } from './setupContract';

const micro: TaxAnswers = {
  territory: 'FR_METRO',
  isMicro: true,
  microActivity: 'VENTE',
  cfpCategory: 'COMMERCANT',
  vlOption: false,
  activityStart: null,
  chargesVat: 'NO',
  declarationPeriod: 'MENSUELLE',
  secondMicroActivity: null,
};
const noDefaults = { territory: null, activityStart: null, corsica: false };
const filled = (change: Partial<TaxForm>): TaxForm => ({ ...initialTaxForm(micro, noDefaults), ...change });

describe('tax answers', () => {
  it('starts from the defaults, and asks the second activity again of answers without a rhythm', () => {
    expect(initialTaxForm(null, { territory: 'REUNION', activityStart: '2025-06-01', corsica: false })).toMatchObject({
      territory: 'REUNION',
      activityStart: '2025-06-01',
      secondActivity: null,
    });
    expect(initialTaxForm(micro, noDefaults).secondActivity).toBe('NONE');
    expect(initialTaxForm({ ...micro, declarationPeriod: null }, noDefaults).secondActivity).toBeNull();
  });

  it.each<[string, Partial<TaxForm>, Partial<TaxAnswers> | string]>([
    ['only goods sends no second activity', {}, { secondMicroActivity: null }],
    ['goods and craft services', { secondActivity: 'SERVICES_BIC' }, { secondMicroActivity: 'SERVICES_BIC' }],
    [
      'a company sends no micro fields, the date still goes',
      { isMicro: false, secondActivity: null, declarationPeriod: null, activityStart: '2020-01-02' },
      { microActivity: null, cfpCategory: null, vlOption: null, declarationPeriod: null, activityStart: '2020-01-02' },
    ],
    ['a micro-entrepreneur without rhythm', { declarationPeriod: null }, ANSWER_EVERYTHING],
    ['a missing second-activity answer', { secondActivity: null }, ANSWER_EVERYTHING],
    ['no VAT answer', { chargesVat: null }, ANSWER_EVERYTHING],
    ['an impossible day', { activityStart: '2026-02-29' }, 'date inexistante'],
  ])('%s', (_what, change, expected) => {
    const check = checkTaxForm(filled(change));
    if (typeof expected === 'string') expect(check).toEqual({ ok: false, error: expected });
    else expect(check.ok && check.answers).toMatchObject(expected);
  });

  it.each<[RateRow['tax'], number, string]>([
    ['URSSAF_MICRO', 2120, "Cotisations sociales : 21,20 % de votre chiffre d'affaires"],
    ['CFP_MICRO', 30, "Formation professionnelle : 0,30 % de votre chiffre d'affaires"],
    ['VL_MICRO', 100, "Impôt sur le revenu payé avec les cotisations : 1 % de votre chiffre d'affaires"],
    ['TVA', 175, 'TVA : 1,75 %'],
  ])('card of %s at %d', (tax, rateBp, text) => {
    const card = rateCard({
      tax,
      rateBp,
      activityType: 'X',
      period: 'ALL',
      effectiveFrom: '2026-01-01',
      verifiedOn: '2026-12-13',
      label: 'l',
      sourceUrl: 'https://x',
    });
    expect(card.name + card.rate + card.suffix).toBe(text);
  });
});

describe('Corsica note', () => {
  it.each<[boolean, TaxAnswers['territory'], boolean]>([
    [true, 'FR_METRO', true],
    [true, 'REUNION', false],
    [false, 'FR_METRO', false],
  ])('Corsican postal code %s, territory %s', (corsica, territory, shown) => {
    expect(showsCorsicaNote({ territory: null, activityStart: null, corsica }, { ...micro, territory })).toBe(shown);
  });
});
