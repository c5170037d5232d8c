import { describe, expect, it } from 'vitest';
import { contractCases } from '../testing/contractCases';
import {
  checkDate1900,
  checkDate2000,
  isCalendarDate,
  isInstant,
  isMonth,
  isTimeOfDay,
  TIME_OF_DAY_MESSAGE,
} from './calendar';
import {
  isEmail,
  isPostalCode,
  isSiren,
  isUuid,
  normalizeEmail,
  normalizeSiret,
  parseSixDigitCode,
  POSTAL_CODE_MESSAGE,
  SIRET_MESSAGE,
  siretSchema,
} from './identifiers';

type EmailCase = { input: string; value?: string; valid?: false };
type IdentifierCase = { kind: string; input: string; valid: boolean; value?: string; error?: string };

describe('e-mail addresses', () => {
  it.each(contractCases<EmailCase>('emails'))('$input', ({ input, value }) => {
    expect(normalizeEmail(input)).toBe(value ?? null);
    expect(isEmail(input)).toBe(value !== undefined);
  });
});

// Each kind answers { valid, value?, error? } so that one table drives them all.
type Outcome = { valid: boolean; value?: string; error?: string };
const normalised = (value: string | null, error?: string): Outcome =>
  value === null ? { valid: false, ...(error ? { error } : {}) } : { valid: true, value };
const checked = (valid: boolean, error?: string): Outcome =>
  valid ? { valid } : { valid, ...(error ? { error } : {}) };
const message = (error: string | null): Outcome => (error === null ? { valid: true } : { valid: false, error });

const CHECKS: Record<string, (input: string) => Outcome> = {
  siret: (input) => normalised(normalizeSiret(input), SIRET_MESSAGE),
  siren: (input) => checked(isSiren(input)),
  sixDigitCode: (input) => normalised(parseSixDigitCode(input)),
  postalCode: (input) => checked(isPostalCode(input), POSTAL_CODE_MESSAGE),
  uuid: (input) => checked(isUuid(input)),
  instant: (input) => checked(isInstant(input)),
  date: (input) => checked(isCalendarDate(input)),
  date2000: (input) => message(checkDate2000(input)),
  date1900: (input) => message(checkDate1900(input)),
  month: (input) => checked(isMonth(input)),
  timeOfDay: (input) => checked(isTimeOfDay(input), TIME_OF_DAY_MESSAGE),
};

describe('identifiers and dates', () => {
  it.each(contractCases<IdentifierCase>('identifiers'))('$kind $input', ({ kind, input, ...expected }) => {
    const check = CHECKS[kind];
    if (!check) throw new Error(`no check for ${kind}`);
    expect(check(input)).toEqual(expected);
  });

  it('the SIRET schema sends the digits and refuses with the form message', () => {
    expect(siretSchema.parse('732 829 320 00074')).toBe('73282932000074');
    expect(siretSchema.safeParse('73282932000075').error?.issues[0]?.message).toBe(SIRET_MESSAGE);
  });
});
