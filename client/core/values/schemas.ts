import { z } from 'zod';
import {
  checkDate1900,
  checkDate2000,
  isCalendarDate,
  isInstant,
  isMonth,
  isTimeOfDay,
  TIME_OF_DAY_MESSAGE,
} from './calendar';
import { DEFAULT_TIME_ZONE } from './timeZone';

// Schemas of the common values that every contract is built from.

export const instantSchema = z.string().refine(isInstant, 'instant invalide');
export const calendarDateSchema = z.string().refine(isCalendarDate, 'date invalide');
export const monthSchema = z.string().refine(isMonth, 'mois attendu au format AAAA-MM');
export const timeOfDaySchema = z.string().refine(isTimeOfDay, TIME_OF_DAY_MESSAGE);

function strictDate(check: (text: string) => string | null) {
  return z.string().superRefine((text, ctx) => {
    const message = check(text);
    if (message !== null) ctx.addIssue({ code: 'custom', message });
  });
}

export const date2000Schema = strictDate(checkDate2000);
export const date1900Schema = strictDate(checkDate1900);

/** Euro cents; a contract says where negative values are allowed. */
export const centsSchema = z.number().int().min(Number.MIN_SAFE_INTEGER).max(Number.MAX_SAFE_INTEGER);
/** Basis points of a rate table: 0 to 10 000 (100 %). */
export const rateBpSchema = z.number().int().min(0).max(10_000);
/** Thousandths of a unit. */
export const qtyMilliSchema = z.number().int().min(Number.MIN_SAFE_INTEGER).max(Number.MAX_SAFE_INTEGER);
/** The organisation's time zone: Paris when the service sends none. */
export const timeZoneSchema = z
  .string()
  .nullish()
  .transform((name) => (name ? name : DEFAULT_TIME_ZONE));

/**
 * A list of which each entry that breaks `entry` is left out on its own: one record the
 * service sends in a form this program does not know yet must not hide the others.
 */
export function readableEntries<S extends z.ZodType>(entry: S) {
  return z.array(z.unknown()).transform((items) =>
    items.flatMap((item) => {
      const read = entry.safeParse(item);
      return read.success ? [read.data as z.output<S>] : [];
    }),
  );
}
