import { describe, expect, it } from 'vitest';
import { addDays } from './calendar';
import {
  formatDate,
  formatDayOfDate,
  formatHour,
  formatInstantDate,
  formatInstantTime,
  formatLongDate,
} from './dateFormat';
import {
  formatAmount,
  formatAmountEuros,
  formatAmountInput,
  formatDepositPercent,
  formatDuration,
  formatQuantity,
  formatQuantityUnit,
  formatRate,
} from './format';
import { missionWords } from './missionWords';
import { detectPlatform, isNativeShell } from '../platform';

describe('number formats', () => {
  // Every space expected below is U+0020; toBe fails on a narrow or non-breaking one.
  it.each([
    ['amount', formatAmount(123456), '1 234,56 €'],
    ['negative amount', formatAmount(-5), '-0,05 €'],
    ['zero amount', formatAmount(0), '0,00 €'],
    ['large amount', formatAmount(123456789012), '1 234 567 890,12 €'],
    ['whole euros', formatAmountEuros(123456), '1 235 €'],
    ['whole euros, half rounds away from zero', formatAmountEuros(-150), '-2 €'],
    ['whole euros, no negative zero', formatAmountEuros(-40), '0 €'],
    ['input, whole', formatAmountInput(1200), '12'],
    ['input, cents', formatAmountInput(1205), '12,05'],
    ['input, no grouping', formatAmountInput(123456700), '1234567'],
    ['input, none', formatAmountInput(null), ''],
    ['rate', formatRate(2000), '20 %'],
    ['rate with hundredths', formatRate(550), '5,50 %'],
    ['rate with tenths', formatRate(2050), '20,50 %'],
    ['zero rate', formatRate(0), '0 %'],
    ['deposit percentage', formatDepositPercent(3000), '30 %'],
    ['deposit percentage, no trailing zero', formatDepositPercent(1250), '12,5 %'],
    ['deposit percentage with hundredths', formatDepositPercent(1205), '12,05 %'],
    ['smallest deposit percentage', formatDepositPercent(1), '0,01 %'],
    ['whole deposit', formatDepositPercent(10000), '100 %'],
    ['quantity', formatQuantity(1500), '1,5'],
    ['whole quantity', formatQuantity(2000), '2'],
    ['quantity thousandths', formatQuantity(1), '0,001'],
    ['grouped quantity', formatQuantity(1234567890), '1 234 567,89'],
    ['negative quantity', formatQuantity(-2500), '-2,5'],
    ['singular below two', formatQuantityUnit(1500, 'HEURE'), '1,5 heure'],
    ['plural from two', formatQuantityUnit(2000, 'HEURE'), '2 heures'],
    ['singular just below two', formatQuantityUnit(1999, 'PIECE'), '1,999 pièce'],
    ['plural of a negative', formatQuantityUnit(-3000, 'JOUR'), '-3 jours'],
    ['invariable unit', formatQuantityUnit(5000, 'M2'), '5 m²'],
    ['minutes', formatDuration(45), '45 min'],
    ['whole hours', formatDuration(120), '2 h'],
    ['hours and minutes', formatDuration(90), '1 h 30'],
    ['hours and few minutes', formatDuration(65), '1 h 05'],
  ])('%s', (_label, shown, expected) => {
    expect(shown).toBe(expected);
  });
});

describe('dates and times', () => {
  it.each([
    ['calendar date', formatDate('2026-03-01'), '01/03/2026'],
    ['date part of an instant, no conversion', formatDate('2026-03-01T23:30:00Z'), '01/03/2026'],
    ['instant date in Paris crosses midnight', formatInstantDate('2026-03-01T23:30:00Z', 'Europe/Paris'), '02/03/2026'],
    ['instant date without time zone is Paris', formatInstantDate('2026-03-01T23:30:00Z', null), '02/03/2026'],
    [
      'instant date with an unknown zone is Paris',
      formatInstantDate('2026-03-01T23:30:00Z', 'Mars/Olympus'),
      '02/03/2026',
    ],
    ['instant date in Réunion', formatInstantDate('2026-03-01T21:30:00Z', 'Indian/Reunion'), '02/03/2026'],
    ['instant time, winter', formatInstantTime('2026-01-31T08:05:00Z', 'Europe/Paris'), '09:05'],
    ['instant time, summer', formatInstantTime('2026-07-01T22:15:00Z', 'Europe/Paris'), '00:15'],
    ['instant time in Guadeloupe', formatInstantTime('2026-07-01T12:00:00Z', 'America/Guadeloupe'), '08:00'],
    ['hour without leading zero', formatHour('2026-01-31T08:05:00Z', 'Europe/Paris'), '9 h 05'],
    ['hour at midnight', formatHour('2026-01-31T23:00:00Z', ''), '0 h 00'],
    ['first of the month', formatDayOfDate('2026-03-01'), 'Dimanche 1er'],
    ['other day', formatDayOfDate('2026-03-02'), 'Lundi 2'],
    ['leap day', formatDayOfDate('2028-02-29'), 'Mardi 29'],
    ['long date, first of the month', formatLongDate('2026-03-01'), 'dimanche 1er mars'],
    ['long date in December', formatLongDate('2026-12-21'), 'lundi 21 décembre'],
    ['long date of no real day', formatLongDate('2026-02-30'), '2026-02-30'],
  ])('%s', (_label, shown, expected) => {
    expect(shown).toBe(expected);
  });

  it.each([
    ['2026-03-28', 1, '2026-03-29'],
    ['2026-03-29', 1, '2026-03-30'],
    ['2026-10-25', -1, '2026-10-24'],
    ['2026-12-31', 1, '2027-01-01'],
    ['2028-02-28', 1, '2028-02-29'],
    ['2026-02-28', 1, '2026-03-01'],
    ['2026-03-01', -366, '2025-02-28'],
    ['2026-01-15', 0, '2026-01-15'],
  ])('addDays(%s, %i) = %s', (date, days, expected) => {
    expect(addDays(date, days)).toBe(expected);
  });

  it.each([
    ['2026-3-1', 1],
    ['2026-02-30', 1],
    ['2026-03-01T00:00:00Z', 1],
    ['2026-03-01', 1.5],
    ['2026-03-01', Number.NaN],
  ])('addDays refuses %s + %s', (date, days) => {
    expect(() => addDays(date, days)).toThrow(`date invalide : ${date}`);
  });
});

describe('mission words', () => {
  it.each([
    [
      'INTERVENTION',
      [
        'Mes interventions',
        'Nouvelle intervention',
        "Créer l'intervention",
        'Aucune intervention en cours.',
        'Aucune intervention pour vous en ce moment.',
        "Cette intervention n'est plus ouverte.",
        "de l'intervention",
      ],
    ],
    [
      'CHANTIER',
      [
        'Mes chantiers',
        'Nouveau chantier',
        'Créer le chantier',
        'Aucun chantier en cours.',
        'Aucun chantier pour vous en ce moment.',
        "Ce chantier n'est plus ouvert.",
        'du chantier',
      ],
    ],
    [
      'COMMANDE',
      [
        'Mes commandes',
        'Nouvelle commande',
        'Créer la commande',
        'Aucune commande en cours.',
        'Aucune commande pour vous en ce moment.',
        "Cette commande n'est plus ouverte.",
        'de la commande',
      ],
    ],
    [
      'DOSSIER',
      [
        'Mes dossiers',
        'Nouveau dossier',
        'Créer le dossier',
        'Aucun dossier en cours.',
        'Aucun dossier pour vous en ce moment.',
        "Ce dossier n'est plus ouvert.",
        'du dossier',
      ],
    ],
    [
      null,
      [
        'Mes missions',
        'Nouvelle mission',
        'Créer la mission',
        'Aucune mission en cours.',
        'Aucune mission pour vous en ce moment.',
        "Cette mission n'est plus ouverte.",
        'de la mission',
      ],
    ],
  ] as const)('%s', (pack, phrases) => {
    const words = missionWords(pack);
    expect([
      words.listTitle,
      words.creation,
      words.fromQuote,
      words.noneRunning,
      words.noneForWorker,
      words.closed,
      words.ofThe,
    ]).toEqual(phrases);
  });
});

describe('platform', () => {
  const WINDOWS = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/605.1.15 (KHTML, like Gecko)';
  const IPAD = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)';
  it.each([
    ['desktop host on Windows', WINDOWS, true, 0, 'Windows'],
    ['the same interface in a browser', WINDOWS, false, 0, 'Web'],
    ['an iPad in a native shell', IPAD, true, 5, 'iOS'],
    ['an iPad in a browser', IPAD, false, 5, 'Web'],
    ['a Mac in a native shell', IPAD, true, 0, 'Mac'],
    ['Android wins over Linux', 'Mozilla/5.0 (Linux; ANDROID 14; Pixel 8)', true, 5, 'Android'],
    ['iPhone', 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', true, 5, 'iOS'],
    ['Linux desktop', 'Mozilla/5.0 (X11; Linux x86_64)', true, 0, 'Linux'],
    ['unknown system', 'Mozilla/5.0 (Haiku)', true, 0, 'Web'],
  ])('%s', (_label, userAgent, nativeShell, maxTouchPoints, platform) => {
    expect(detectPlatform({ userAgent, nativeShell, maxTouchPoints })).toBe(platform);
  });

  it('the desktop host is recognised by its marker object', () => {
    expect(isNativeShell({})).toBe(false);
    expect(isNativeShell({ __PELMAR_HOST__: true })).toBe(false);
    expect(isNativeShell({ __PELMAR_HOST__: {} })).toBe(true);
  });
});
