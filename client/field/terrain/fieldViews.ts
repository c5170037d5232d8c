// What the field worker's screens show of their missions: the order of the list, each mission's
// time text, and the lines of what was sent today and before.
import {
  dateOfInstant,
  fieldReportSchema,
  formatDayOfDate,
  formatElapsed,
  formatHour,
  formatInstantTime,
  type FieldMission,
  type FieldReport,
} from '../../core';

/** A field mission as the screens read it; what is missing or of another shape reads as none. */
export type FieldMissionView = {
  id: string;
  label: string | null;
  title: string;
  status: FieldMission['status'];
  scheduledOn: string | null;
  place: string | null;
  contactName: string | null;
  contactPhone: string | null;
  steps: string[];
  instructions: string | null;
  myReports: FieldReport[];
  startsAt: string | null;
  durationMinutes: number | null;
  endsOn: string | null;
};

const text = (value: unknown): string | null => (typeof value === 'string' ? value : null);

export function fieldMissionView(mission: FieldMission): FieldMissionView {
  const loose = mission as Record<string, unknown>;
  const steps = Array.isArray(loose.steps) ? loose.steps.filter((s): s is string => typeof s === 'string') : [];
  const reports = Array.isArray(loose.myReports) ? loose.myReports : [];
  const myReports = reports.flatMap((r) => {
    const read = fieldReportSchema.safeParse(r);
    return read.success ? [read.data] : [];
  });
  return {
    id: mission.id,
    label: mission.label ?? null,
    title: mission.title ?? '',
    status: mission.status,
    scheduledOn: text(loose.scheduledOn),
    place: text(loose.place),
    contactName: text(loose.contactName),
    contactPhone: text(loose.contactPhone),
    steps,
    instructions: text(loose.instructions),
    myReports,
    startsAt: mission.startsAt,
    durationMinutes: mission.durationMinutes,
    endsOn: mission.endsOn,
  };
}

/** Today's first, then the days to come, then past days (the latest first), then the undated; by id within a day. */
export function sortFieldMissions<T extends Pick<FieldMissionView, 'id' | 'scheduledOn'>>(
  missions: readonly T[],
  today: string,
): T[] {
  const rank = (m: T): [number, string] => {
    const day = m.scheduledOn;
    if (day === null) return [3, ''];
    if (day === today) return [0, ''];
    if (day > today) return [1, day];
    // Past days the most recent first: the complement of the date sorts backwards.
    return [2, day.replace(/[0-9]/g, (d) => String(9 - Number(d)))];
  };
  return [...missions].sort((a, b) => {
    const [ra, ka] = rank(a);
    const [rb, kb] = rank(b);
    if (ra !== rb) return ra - rb;
    if (ka !== kb) return ka < kb ? -1 : 1;
    return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
  });
}

const lowerFirst = (value: string): string => `${value.charAt(0).toLowerCase()}${value.slice(1)}`;

/** "Lundi 2 · 9 h 05", "Lundi 2 → mercredi 4", "Lundi 2" or "Sans date", in the organisation's zone. */
export function fieldTimeText(
  mission: Pick<FieldMissionView, 'startsAt' | 'scheduledOn' | 'endsOn'>,
  timeZone: string | null,
): string {
  if (mission.startsAt !== null) {
    const day = dateOfInstant(mission.startsAt, timeZone);
    if (day !== null) return `${formatDayOfDate(day)} · ${formatHour(mission.startsAt, timeZone)}`;
  }
  if (mission.scheduledOn !== null) {
    const day = formatDayOfDate(mission.scheduledOn);
    const last = mission.endsOn;
    return last !== null && last !== mission.scheduledOn ? `${day} → ${lowerFirst(formatDayOfDate(last))}` : day;
  }
  return 'Sans date';
}

const capturedToday = (r: FieldReport, today: string, timeZone: string | null): boolean =>
  dateOfInstant(r.capturedAt, timeZone) === today;

/** "✓ Photo 09:12" and "✓ Vocal 0:42 · 09:15", for the reports captured today. */
export function sentTodayLines(reports: readonly FieldReport[], today: string, timeZone: string | null): string[] {
  return reports
    .filter((r) => capturedToday(r, today, timeZone))
    .map((r) => {
      const time = formatInstantTime(r.capturedAt, timeZone);
      if (r.kind === 'PHOTO') return `✓ Photo ${time}`;
      return `✓ Vocal ${formatElapsed(Math.round((r.durationMs ?? 0) / 1000))} · ${time}`;
    });
}

/** "2 photos et 1 vocal envoyés avant", or null with no earlier report. */
export function earlierReportsText(
  reports: readonly FieldReport[],
  today: string,
  timeZone: string | null,
): string | null {
  const earlier = reports.filter((r) => !capturedToday(r, today, timeZone));
  const photos = earlier.filter((r) => r.kind === 'PHOTO').length;
  const voices = earlier.length - photos;
  if (earlier.length === 0) return null;
  const parts: string[] = [];
  if (photos > 0) parts.push(photos === 1 ? '1 photo' : `${photos} photos`);
  if (voices > 0) parts.push(voices === 1 ? '1 vocal' : `${voices} vocaux`);
  // The participle agrees with the photos alone, else with the voice notes (masculine wins).
  const ending =
    voices === 0
      ? photos === 1
        ? ' envoyée avant'
        : ' envoyées avant'
      : earlier.length === 1
        ? ' envoyé avant'
        : ' envoyés avant';
  return `${parts.join(' et ')}${ending}`;
}
