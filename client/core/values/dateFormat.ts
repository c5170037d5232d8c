import { weekdayOfDate } from './calendar';
import { resolveTimeZone } from './timeZone';

// French display of dates and times. Instants are shown in the organisation's
// time zone; calendar dates are shown as they are, with no conversion.

const WEEKDAYS = ['Dimanche', 'Lundi', 'Mardi', 'Mercredi', 'Jeudi', 'Vendredi', 'Samedi'];
/** The months' names, January first, as a date in running text writes them. */
export const MONTH_NAMES: readonly string[] = [
  'janvier',
  'février',
  'mars',
  'avril',
  'mai',
  'juin',
  'juillet',
  'août',
  'septembre',
  'octobre',
  'novembre',
  'décembre',
];

/** "2026-03-01" (or the first ten characters of an instant) → "01/03/2026". */
export function formatDate(date: string): string {
  const match = /^([0-9]{4})-([0-9]{2})-([0-9]{2})/.exec(date);
  return match ? `${match[3]}/${match[2]}/${match[1]}` : date;
}

/** "2026-03-01" → "Dimanche 1er"; "2026-03-02" → "Lundi 2". */
export function formatDayOfDate(date: string): string {
  const weekday = weekdayOfDate(date);
  if (weekday === null) return date;
  const day = Number(date.slice(8, 10));
  return `${WEEKDAYS[weekday]} ${day === 1 ? '1er' : day}`;
}

/** "2026-03-02" → "lundi 2 mars"; "2026-03-01" → "dimanche 1er mars". */
export function formatLongDate(date: string): string {
  const month = MONTH_NAMES[Number(date.slice(5, 7)) - 1];
  if (weekdayOfDate(date) === null || month === undefined) return date;
  const day = formatDayOfDate(date);
  return `${day.charAt(0).toLowerCase()}${day.slice(1)} ${month}`;
}

type Parts = { year: string; month: string; day: string; hour: string; minute: string };

const formatters = new Map<string, Intl.DateTimeFormat>();

function partsIn(instant: string, timeZone: string | null | undefined): Parts | null {
  const at = new Date(instant);
  if (Number.isNaN(at.getTime())) return null;
  const zone = resolveTimeZone(timeZone);
  let formatter = formatters.get(zone);
  if (!formatter) {
    formatter = new Intl.DateTimeFormat('en-GB', {
      timeZone: zone,
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
      hourCycle: 'h23',
    });
    formatters.set(zone, formatter);
  }
  const parts: Record<string, string> = {};
  for (const part of formatter.formatToParts(at)) parts[part.type] = part.value;
  return {
    year: (parts.year ?? '').padStart(4, '0'),
    month: parts.month ?? '',
    day: parts.day ?? '',
    hour: parts.hour ?? '',
    minute: parts.minute ?? '',
  };
}

/** The calendar date of an instant in the time zone, "DD/MM/YYYY". */
export function formatInstantDate(instant: string, timeZone?: string | null): string {
  const parts = partsIn(instant, timeZone);
  return parts ? `${parts.day}/${parts.month}/${parts.year}` : '';
}

/** The time of an instant in the time zone, "HH:MM". */
export function formatInstantTime(instant: string, timeZone?: string | null): string {
  const parts = partsIn(instant, timeZone);
  return parts ? `${parts.hour}:${parts.minute}` : '';
}

/** The hour of an instant in the time zone, "9 h 05". */
export function formatHour(instant: string, timeZone?: string | null): string {
  const parts = partsIn(instant, timeZone);
  return parts ? `${Number(parts.hour)} h ${parts.minute}` : '';
}

/** The calendar date of an instant in the time zone, "YYYY-MM-DD". */
export function dateOfInstant(instant: string, timeZone?: string | null): string | null {
  const parts = partsIn(instant, timeZone);
  return parts ? `${parts.year}-${parts.month}-${parts.day}` : null;
}
