// What the week of the planning shows: its Monday, its days' headings and ranges, the next free
// range, and the slot a free range hands to the mission form. Every time is read in the
// answer's time zone, never the device's.
import {
  addDays,
  dateOfInstant,
  formatDayOfDate,
  formatDuration,
  formatHour,
  formatInstantTime,
  weekdayOfDate,
  type PlanningWeek,
  type TimeRange,
} from '../../core';
import type { Slot } from '../missions/missionForm';

/** The Monday on or before the date. */
export function weekStart(date: string): string {
  const weekday = weekdayOfDate(date) ?? 1;
  return addDays(date, -((weekday + 6) % 7));
}

/** The whole minutes of a range, rounded. */
export const rangeMinutes = (range: TimeRange): number =>
  Math.round((Date.parse(range.end) - Date.parse(range.start)) / 60_000);

/** "9 h 00 – 10 h 30" in the zone. */
export const rangeText = (range: TimeRange, timeZone: string): string =>
  `${formatHour(range.start, timeZone)} – ${formatHour(range.end, timeZone)}`;

/** The accessible name of a free range: "Libre de 9 h 00 à 10 h 30". */
export const freeName = (range: TimeRange, timeZone: string): string =>
  `Libre de ${formatHour(range.start, timeZone)} à ${formatHour(range.end, timeZone)}`;

/** The slot of a free range of a day: that day, its start as HH:MM in the zone, its length. */
export const slotOf = (date: string, range: TimeRange, timeZone: string): Slot => ({
  date,
  time: formatInstantTime(range.start, timeZone),
  durationMinutes: rangeMinutes(range),
});

const lowerFirst = (text: string): string => `${text.charAt(0).toLowerCase()}${text.slice(1)}`;

/** The line in bold above the week; none until it is read or while the hours are not set. */
export function nextFreeLine(week: PlanningWeek): string | null {
  if (week.needsHours) return null;
  const next = week.nextFree;
  if (!next) return 'Aucun créneau libre dans les 60 prochains jours.';
  const day = dateOfInstant(next.start, week.timeZone) ?? next.start.slice(0, 10);
  return `Prochain créneau libre : ${lowerFirst(formatDayOfDate(day))} à ${formatHour(next.start, week.timeZone)} (${formatDuration(rangeMinutes(next))})`;
}

export const NEEDS_HOURS = 'Indiquez vos jours et vos heures de travail pour voir vos créneaux libres.';

export const staleText = (label: string): string =>
  `Votre agenda « ${label} » n'a pas pu être lu depuis 2 h. Les créneaux libres peuvent être faux.`;
