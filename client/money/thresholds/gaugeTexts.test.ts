import { describe, expect, it } from 'vitest';
import type { Gauge } from '../../core';
import { gaugeText, gaugeTitle, limitEuros, meterPercent } from './gaugeTexts';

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
const report = { year: 2026, chargesVat: false };

describe('gauge texts', () => {
  it.each<[string, Partial<Gauge>, boolean, string]>([
    [
      'charging VAT',
      { unavailable: 'NON_APPLICABLE' },
      true,
      'Vous facturez déjà la TVA : ce seuil ne vous concerne pas.',
    ],
    ['a territory without VAT', { unavailable: 'NON_APPLICABLE' }, false, 'Pas de TVA dans votre territoire.'],
    ['no limit known', { unavailable: 'SEUIL_INCONNU' }, false, 'Seuil pas encore disponible pour votre territoire.'],
    ['no base limit', { baseLimitCents: null }, false, 'Seuil pas encore disponible pour votre territoire.'],
    [
      'under the ceiling',
      { family: 'MICRO', baseLimitCents: 8_360_000, level: 'PROCHE' },
      false,
      'Au-delà de 83 600 € deux années de suite, vous quittez la micro-entreprise.',
    ],
    [
      'past the ceiling',
      { family: 'MICRO', baseLimitCents: 8_360_000, level: 'DEPASSE_BASE' },
      false,
      "Plafond dépassé cette année : s'il l'est encore en 2027, vous quitterez la micro-entreprise au 1er janvier 2028.",
    ],
    ['past the higher limit', { level: 'DEPASSE_MAJORE' }, false, "Vous devez facturer la TVA dès aujourd'hui."],
    [
      'past the base limit',
      { level: 'DEPASSE_BASE' },
      false,
      'Seuil dépassé : vous facturerez la TVA au 1er janvier 2027, ou dès le jour où vous dépasserez 41 250 €.',
    ],
    [
      'under the limits',
      {},
      false,
      'Au-delà de 37 500 €, vous facturerez la TVA au 1er janvier 2027. Au-delà de 41 250 €, dès le jour du dépassement.',
    ],
    [
      'without a higher limit',
      { majoreLimitCents: null },
      false,
      'Au-delà de 37 500 €, vous facturerez la TVA au 1er janvier 2027. Au-delà de , dès le jour du dépassement.',
    ],
  ])('%s', (_, changes, chargesVat, text) => {
    expect(gaugeText(gauge(changes), { ...report, chargesVat })).toBe(text);
  });

  it.each([
    [false, 'GLOBAL', 'Franchise de TVA'],
    [true, 'GLOBAL', "Franchise de TVA : toute l'activité"],
    [true, 'SERVICES', 'Franchise de TVA : prestations'],
  ] as const)('titles a mixed activity (%s) %s as %j', (mixed, scope, title) => {
    expect(gaugeTitle({ family: 'TVA', scope }, mixed)).toBe(title);
  });

  it.each([
    [15_000, 100],
    [9_999, 99],
    [null, 0],
    [-2_500, 0],
  ])('a ratio of %j fills %i %', (ratio, percent) => {
    expect(meterPercent(ratio)).toBe(percent);
  });

  it.each([
    [4_125_000, '41 250 €'],
    [3_750_050, '37 501 €'],
  ])('writes a limit of %i cents %j', (cents, text) => {
    expect(limitEuros(cents)).toBe(text);
  });
});
