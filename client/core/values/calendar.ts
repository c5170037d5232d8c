// Calendar dates, months, times of day and instants as the service exchanges
// them: plain strings, checked here without going through `Date` parsing,
// which accepts far more than these forms.

const DATE_FORM = /^([0-9]{4})-([0-9]{2})-([0-9]{2})$/;
const INSTANT_FORM = /^([0-9]{4})-([0-9]{2})-([0-9]{2})T([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9](?:\.[0-9]+)?Z$/;
const MONTH_FORM = /^[0-9]{4}-(0[1-9]|1[0-2])$/;
const TIME_OF_DAY_FORM = /^([01][0-9]|2[0-3]):[0-5][0-9]$/;

export const DATE_2000_FORMAT_MESSAGE = 'date attendue au format AAAA-MM-JJ, à partir de 2000';
export const DATE_1900_FORMAT_MESSAGE = 'date attendue au format AAAA-MM-JJ, à partir de 1900';
export const DATE_MISSING_MESSAGE = 'date inexistante';
export const TIME_OF_DAY_MESSAGE = 'heure attendue au format HH:MM';

function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

function daysInMonth(year: number, month: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

function isRealDay(year: number, month: number, day: number): boolean {
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

type DateParts = { year: number; month: number; day: number };

function dateParts(text: string, form: RegExp): DateParts | null {
  const match = form.exec(text);
  if (!match) return null;
  return { year: Number(match[1]), month: Number(match[2]), day: Number(match[3]) };
}

export function isCalendarDate(text: string): boolean {
  const parts = dateParts(text, DATE_FORM);
  return parts !== null && isRealDay(parts.year, parts.month, parts.day);
}

function checkBoundedDate(text: string, fromYear: number, toYear: number, formatMessage: string): string | null {
  const parts = dateParts(text, DATE_FORM);
  if (!parts || parts.year < fromYear || parts.year > toYear) return formatMessage;
  return isRealDay(parts.year, parts.month, parts.day) ? null : DATE_MISSING_MESSAGE;
}

/** The refusal message of a date that must fall in 2000–2999, or null when it is valid. */
export function checkDate2000(text: string): string | null {
  return checkBoundedDate(text, 2000, 2999, DATE_2000_FORMAT_MESSAGE);
}

/** The refusal message of a date that must fall in 1900–2099, or null when it is valid. */
export function checkDate1900(text: string): string | null {
  return checkBoundedDate(text, 1900, 2099, DATE_1900_FORMAT_MESSAGE);
}

export function isInstant(text: string): boolean {
  const parts = dateParts(text, INSTANT_FORM);
  return parts !== null && isRealDay(parts.year, parts.month, parts.day);
}

export function isMonth(text: string): boolean {
  return MONTH_FORM.test(text);
}

export function isTimeOfDay(text: string): boolean {
  return TIME_OF_DAY_FORM.test(text);
}

function pad(value: number, width: number): string {
  return String(value).padStart(width, '0');
}

function dateText(date: Date): string {
  return `${pad(date.getUTCFullYear(), 4)}-${pad(date.getUTCMonth() + 1, 2)}-${pad(date.getUTCDate(), 2)}`;
}

/**
 * Moves a calendar date by whole days. It works on the date alone, in UTC,
 * so that a daylight-saving change never shifts the result by a day.
 */
export function addDays(date: string, days: number): string {
  const parts = dateParts(date, DATE_FORM);
  if (!parts || !isRealDay(parts.year, parts.month, parts.day) || !Number.isInteger(days)) {
    throw new Error(`date invalide : ${date}`);
  }
  const moved = new Date(0);
  moved.setUTCFullYear(parts.year, parts.month - 1, parts.day + days);
  return dateText(moved);
}

/** The device's local calendar date, for default dates and date-picker bounds. */
export function todayLocal(now: Date = new Date()): string {
  return `${pad(now.getFullYear(), 4)}-${pad(now.getMonth() + 1, 2)}-${pad(now.getDate(), 2)}`;
}

/** Day of week of a calendar date, 0 for Sunday, computed in UTC. */
export function weekdayOfDate(date: string): number | null {
  const parts = dateParts(date.slice(0, 10), DATE_FORM);
  if (!parts || !isRealDay(parts.year, parts.month, parts.day)) return null;
  const at = new Date(0);
  at.setUTCFullYear(parts.year, parts.month - 1, parts.day);
  return at.getUTCDay();
}
