import { describe, expect, it } from 'vitest';
import { emailSchema, sixDigitCodeSchema } from './identifiers';
import { date1900Schema, date2000Schema, rateBpSchema, timeOfDaySchema, timeZoneSchema } from './schemas';
import { todayLocal } from './calendar';

const messages = (result: { success: boolean; error?: { issues: { message: string }[] } }) =>
  result.success ? [] : (result.error?.issues.map((issue) => issue.message) ?? []);

describe('value schemas', () => {
  it.each([
    [
      'date from 2000, too early',
      date2000Schema.safeParse('1999-12-31'),
      ['date attendue au format AAAA-MM-JJ, à partir de 2000'],
    ],
    ['date from 2000, not a day', date2000Schema.safeParse('2026-02-29'), ['date inexistante']],
    [
      'date from 1900, too late',
      date1900Schema.safeParse('2100-01-01'),
      ['date attendue au format AAAA-MM-JJ, à partir de 1900'],
    ],
    ['time of day', timeOfDaySchema.safeParse('24:00'), ['heure attendue au format HH:MM']],
  ])('%s', (_label, result, expected) => {
    expect(messages(result)).toEqual(expected);
  });

  it('normalise what they accept', () => {
    expect(emailSchema.parse(' Jean@Exemple.FR ')).toBe('jean@exemple.fr');
    expect(sixDigitCodeSchema.parse('123 456')).toBe('123456');
    expect([0, 10_000, 10_001, -1, 5.5].map((bp) => rateBpSchema.safeParse(bp).success)).toEqual([
      true,
      true,
      false,
      false,
      false,
    ]);
    expect([timeZoneSchema.parse(undefined), timeZoneSchema.parse(''), timeZoneSchema.parse('Indian/Reunion')]).toEqual(
      ['Europe/Paris', 'Europe/Paris', 'Indian/Reunion'],
    );
  });

  it("today is the device's local date", () => {
    expect(todayLocal(new Date(2026, 0, 5, 23, 59))).toBe('2026-01-05');
  });
});
