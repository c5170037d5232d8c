import { describe, expect, it } from 'vitest';
import type { DeclarationView, Gauge, ThresholdsReport } from '../../core';
import { owner } from '../testing/identities';
import { thresholdPoints, urssafPoint } from './microPoints';

const q1 = { start: '2026-01-01', end: '2026-03-31', dueOn: '2026-04-30' };
const view = (changes: Partial<DeclarationView> = {}): DeclarationView => ({
  period: q1,
  figures: {
    caByActivity: [
      { activity: 'VENTE', exactCents: 100_049, roundedEuros: 1000 },
      { activity: 'SERVICES_BIC', exactCents: 3_450_000, roundedEuros: 34_500 },
    ],
    contributions: [],
    totalCents: 0,
    totalEuros: 0,
  },
  firstDelay: false,
  ended: true,
  declared: null,
  changedSinceDeclared: false,
  undeclared: [q1],
  ...changes,
});

describe('the URSSAF point', () => {
  it.each([
    ['2026-04-23', 'pending'],
    ['2026-04-22', 'neutral'],
  ])('on %s, due in 7 or 8 days, is %s', (today, tone) => {
    expect(urssafPoint(view(), today)?.tone).toBe(tone);
  });

  it("reads the sum to declare and opens the point's own period", () => {
    const point = urssafPoint(view(), '2026-05-10');
    expect(point?.title).toBe('Déclaration URSSAF : 35 500 € à déclarer avant le 30/04/2026');
    expect(point?.action.screen).toEqual({ name: 'declarer', periodStart: '2026-01-01' });
  });

  it.each<[string, Partial<DeclarationView>]>([
    ['a running period', { ended: false }],
    ['a declared one', { declared: { declaredOn: '2026-04-02', figures: view().figures as never } }],
    [
      'one without figures',
      { figures: { error: 'TAUX_MANQUANT', tax: 'URSSAF_MICRO', activity: 'VENTE', date: q1.start } },
    ],
  ])('is not listed for %s', (_, changes) => {
    expect(urssafPoint(view(changes), '2026-04-10')).toBeNull();
  });
});

describe('the threshold points', () => {
  const gauge = (changes: Partial<Gauge>): Gauge => ({
    family: 'TVA',
    scope: 'GLOBAL',
    cumulCents: 0,
    baseLimitCents: 3_750_000,
    majoreLimitCents: 4_125_000,
    ratioBp: 0,
    estimatedOn: null,
    level: 'OK',
    unavailable: null,
    ...changes,
  });
  const report = (gauges: Gauge[], changes: Partial<ThresholdsReport> = {}): ThresholdsReport => ({
    year: 2026,
    chargesVat: false,
    gauges,
    thresholds: [],
    lastYearExceeded: [],
    ...changes,
  });
  const families = (r: ThresholdsReport) => thresholdPoints(r, owner).map((p) => [p.family, p.title]);

  it.each<[string, ThresholdsReport, string[][]]>([
    ['under the limits', report([gauge({})]), []],
    [
      'past the higher limit',
      report([gauge({ level: 'DEPASSE_MAJORE' })]),
      [['TVA_MAJOREE', "Vous devez facturer la TVA dès aujourd'hui"]],
    ],
    [
      'past the base limit',
      report([gauge({ level: 'DEPASSE_BASE' })]),
      [['SEUIL_TVA', 'Seuil de TVA dépassé cette année']],
    ],
    [
      'close, with an estimate',
      report([gauge({ level: 'PROCHE', estimatedOn: '2026-11-02' })]),
      [['SEUIL_TVA', 'Seuil de TVA : dépassement estimé vers le 02/11/2026']],
    ],
    ['close, without', report([gauge({ level: 'PROCHE' })]), [['SEUIL_TVA', 'Seuil de TVA bientôt atteint']]],
    [
      'passed last year',
      report([gauge({})], { lastYearExceeded: [{ family: 'TVA', scope: 'GLOBAL', level: 'DEPASSE_BASE' }] }),
      [['TVA_AN_DERNIER', "Seuil de TVA dépassé l'an dernier"]],
    ],
    [
      'passed last year by a company charging VAT now',
      report([gauge({ unavailable: 'NON_APPLICABLE' })], {
        chargesVat: true,
        lastYearExceeded: [{ family: 'TVA', scope: 'GLOBAL', level: 'DEPASSE_BASE' }],
      }),
      [],
    ],
    ['a ceiling passed is no VAT point', report([gauge({ family: 'MICRO', level: 'DEPASSE_BASE' })]), []],
  ])('%s', (_, r, expected) => {
    expect(families(r)).toEqual(expected);
  });

  it('sends the urgent one to the tax step alone, and it cannot be hidden', () => {
    const [point] = thresholdPoints(report([gauge({ level: 'DEPASSE_MAJORE' })]), owner);
    expect(point).toMatchObject({
      tone: 'warning',
      hideable: false,
      action: { label: 'Passer à « je facture la TVA »' },
    });
    expect(point?.action.screen).toEqual({ name: 'parcours', me: owner, only: 'TAXES' });
  });
});
