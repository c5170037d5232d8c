import { z } from 'zod';

// Identifiers the user types (e-mail, codes, company numbers) and the UUIDs
// of records. Each check has one function; the schemas reuse them.

const UUID_FORM =
  /^(?:[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}|0{8}-0{4}-0{4}-0{4}-0{12}|f{8}-f{4}-f{4}-f{4}-f{12})$/i;

export function isUuid(text: string): boolean {
  return UUID_FORM.test(text);
}

const EMAIL_MAX_TYPED = 254;
const EMAIL_FORM =
  /^(?:[A-Za-z0-9_'+-]+\.)*[A-Za-z0-9_'+-]*[A-Za-z0-9_+-]@(?:[A-Za-z0-9][A-Za-z0-9-]*\.)+[A-Za-z]{2,}$/;

/** The address as it is sent (trimmed, lower case), or null when it is not an address. */
export function normalizeEmail(input: string): string | null {
  // The length bound applies to what was typed, before trimming.
  if (input.length > EMAIL_MAX_TYPED) return null;
  const value = input.trim().toLowerCase();
  return EMAIL_FORM.test(value) ? value : null;
}

export function isEmail(input: string): boolean {
  return normalizeEmail(input) !== null;
}

const withoutWhiteSpace = (text: string): string => text.replace(/\s/g, '');

/** The six digits of a sign-in code typed with any spacing, or null. */
export function parseSixDigitCode(input: string): string | null {
  const digits = withoutWhiteSpace(input);
  return /^[0-9]{6}$/.test(digits) ? digits : null;
}

function digitSum(digits: string): number {
  let sum = 0;
  for (const digit of digits) sum += Number(digit);
  return sum;
}

// Luhn sum where the digits at the given parity (counted from the left) are doubled.
function luhnSum(digits: string, doubledParity: 0 | 1): number {
  let sum = 0;
  for (let i = 0; i < digits.length; i += 1) {
    let value = Number(digits[i]);
    if (i % 2 === doubledParity) {
      value *= 2;
      if (value > 9) value -= 9;
    }
    sum += value;
  }
  return sum;
}

export const SIRET_MESSAGE = 'SIRET invalide';
// The establishments of the French postal service share the SIREN 356000000
// and follow their own key: the plain digit sum is a multiple of 5 (INSEE rule).
const POSTAL_SERVICE_SIREN = '356000000';

/** The 14 digits of a valid SIRET, or null. */
export function normalizeSiret(input: string): string | null {
  const digits = withoutWhiteSpace(input);
  if (!/^[0-9]{14}$/.test(digits) || /^0+$/.test(digits)) return null;
  if (digits.startsWith(POSTAL_SERVICE_SIREN)) return digitSum(digits) % 5 === 0 ? digits : null;
  return luhnSum(digits, 0) % 10 === 0 ? digits : null;
}

export function isSiret(input: string): boolean {
  return normalizeSiret(input) !== null;
}

/** A SIREN: nine digits whose Luhn key, counted from the right, holds. */
export function isSiren(input: string): boolean {
  // With nine digits, the second, fourth… from the right sit at odd positions from the left.
  return /^[0-9]{9}$/.test(input) && luhnSum(input, 1) % 10 === 0;
}

export const POSTAL_CODE_MESSAGE = 'Le code postal compte 5 chiffres.';

export function isPostalCode(input: string): boolean {
  return /^[0-9]{5}$/.test(input);
}

export const uuidSchema = z.string().refine(isUuid, 'identifiant invalide');

export const emailSchema = z.string().transform((text, ctx) => {
  const value = normalizeEmail(text);
  if (value !== null) return value;
  ctx.addIssue({ code: 'custom', message: 'adresse email invalide' });
  return z.NEVER;
});

export const siretSchema = z.string().transform((text, ctx) => {
  const value = normalizeSiret(text);
  if (value !== null) return value;
  ctx.addIssue({ code: 'custom', message: SIRET_MESSAGE });
  return z.NEVER;
});

export const sirenSchema = z.string().refine(isSiren, 'SIREN invalide');
export const postalCodeSchema = z.string().refine(isPostalCode, POSTAL_CODE_MESSAGE);
export const sixDigitCodeSchema = z.string().transform((text, ctx) => {
  const value = parseSixDigitCode(text);
  if (value !== null) return value;
  ctx.addIssue({ code: 'custom', message: 'code à 6 chiffres attendu' });
  return z.NEVER;
});

/** The loose look of an address that makes the "save it" box worth offering. */
function looksLikeAddress(text: string): boolean {
  return /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(text) && !/\s/.test(text);
}

/** A sending form's "save this address" box shows only for another address than the draft's that looks like one. */
export function showsSaveBox(typedTo: string, draftTo: string): boolean {
  const typed = typedTo.trim();
  return typed !== draftTo && looksLikeAddress(typed);
}
