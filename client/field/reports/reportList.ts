// The owner's reports of a mission as the sheet lists them: in the service's order, grouped by
// consecutive capture days in the organisation's zone, each with its heading line, and what a
// voice note's transcript says.
import { dateOfInstant, formatElapsed, formatInstantTime, formatLongDate, type MissionReport } from '../../core';

export type ReportDay = { title: string; reports: MissionReport[] };

const upperFirst = (text: string): string => `${text.charAt(0).toUpperCase()}${text.slice(1)}`;

/** Consecutive reports of one capture day form a group headed "Mardi 3 mars". */
export function reportDays(reports: readonly MissionReport[], timeZone: string | null): ReportDay[] {
  const days: (ReportDay & { date: string })[] = [];
  for (const report of reports) {
    const date = dateOfInstant(report.capturedAt, timeZone) ?? '';
    const last = days[days.length - 1];
    if (last && last.date === date) last.reports.push(report);
    else days.push({ date, title: upperFirst(formatLongDate(date)), reports: [report] });
  }
  return days.map(({ title, reports: list }) => ({ title, reports: list }));
}

const voiceLength = (report: Pick<MissionReport, 'durationMs'>): string =>
  formatElapsed(Math.round((report.durationMs ?? 0) / 1000));

/** "Photo · Louis Martin · 09:12" or "Vocal 0:42 · Louis Martin · 09:15". */
export function reportLine(report: MissionReport, timeZone: string | null): string {
  const kind = report.kind === 'PHOTO' ? 'Photo' : `Vocal ${voiceLength(report)}`;
  return `${kind} · ${report.authorName} · ${formatInstantTime(report.capturedAt, timeZone)}`;
}

export type TranscriptText =
  | { kind: 'pending'; text: string }
  | { kind: 'failed'; text: string; canRetry: boolean }
  | { kind: 'said'; heading: string; text: string; purgedNote: string | null }
  | { kind: 'silent'; text: string; purgedNote: string | null };

const PURGED_NOTE = 'Vocal effacé (90 jours), texte gardé';

/** What the transcript view shows of a voice note, or null for a report without transcript. */
export function transcriptText(report: MissionReport): TranscriptText | null {
  const t = report.transcript;
  if (t === null) return null;
  const purgedNote = report.purged ? PURGED_NOTE : null;
  if (t.status === 'EN_ATTENTE') return { kind: 'pending', text: 'Mise par écrit en cours…' };
  if (t.status === 'ECHEC')
    return {
      kind: 'failed',
      text: "Impossible de mettre ce vocal par écrit. Vous pouvez toujours l'écouter.",
      canRetry: t.canRetry && !report.purged,
    };
  const said = t.text?.trim() ?? '';
  if (said === '') return { kind: 'silent', text: "Aucune parole détectée. Vous pouvez l'écouter.", purgedNote };
  const first = report.authorName.trim().split(/\s+/)[0] ?? '';
  return { kind: 'said', heading: first ? `Ce qu'a dit ${first} :` : 'Ce qui a été dit :', text: said, purgedNote };
}
