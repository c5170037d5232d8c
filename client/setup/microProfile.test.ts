import { describe, expect, it } from 'vitest';
import { microProfile, microProfileOfAnswer } from './microProfile';
import type { RateRow, TaxAnswers } from './setupContract';

const answers: TaxAnswers = {
  territory: 'FR_METRO',
  isMicro: true,
  microActivity: 'SERVICES_BIC',
  cfpCategory: 'ARTISAN',
  vlOption: false,
  activityStart: null,
  chargesVat: 'YES',
  declarationPeriod: 'MENSUELLE',
  secondMicroActivity: null,
};
const row = (tax: RateRow['tax'], rateBp: number): RateRow => ({
  tax,
  rateBp,
  activityType: 'NORMAL',
  period: 'ALL',
  effectiveFrom: '2026-01-01',
  verifiedOn: '2026-12-13',
  label: 'x',
  sourceUrl: 'https://x',
});
const rates = [row('URSSAF_MICRO', 2120), row('TVA', 550), row('TVA', 2000), row('TVA', 550), row('TVA', 1000)];
const taxes = (a: Partial<TaxAnswers>, r = rates) => ({
  taxes: { answers: { ...answers, ...a }, rates: r, confirmedAt: '2026-12-21T08:00:00.000Z' },
});

describe('micro-enterprise profile', () => {
  it.each<[string, ReturnType<typeof taxes> | { taxes: null }, ReturnType<typeof microProfile>]>([
    ['no confirmed answers', { taxes: null }, null],
    ['a company that is not a micro-enterprise', taxes({ isMicro: false }), null],
    [
      'VAT rates distinct, highest first',
      taxes({}),
      { chargesVat: true, mixed: false, sellsGoods: false, vatRates: [2000, 1000, 550] },
    ],
    [
      'no VAT charged: no rates',
      taxes({ chargesVat: 'NO' }),
      { chargesVat: false, mixed: false, sellsGoods: false, vatRates: [] },
    ],
    [
      'goods as second activity',
      taxes({ secondMicroActivity: 'VENTE' }),
      { chargesVat: true, mixed: true, sellsGoods: true, vatRates: [2000, 1000, 550] },
    ],
  ])('%s', (_what, state, expected) => expect(microProfile(state)).toEqual(expected));

  it('reads an answer as received, and none from something else', () => {
    expect(microProfileOfAnswer(JSON.parse(JSON.stringify(taxes({ microActivity: 'VENTE' }))))?.sellsGoods).toBe(true);
    expect(microProfileOfAnswer({ taxes: { answers: 'broken' } })).toBeNull();
    expect(microProfileOfAnswer(null)).toBeNull();
  });
});
