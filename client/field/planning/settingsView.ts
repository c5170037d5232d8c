// The planning settings as the screen edits them: working days kept Monday to Sunday, hours
// and lunch break that come and go whole, the choices of the rules, and the lines of the
// linked calendars and of the published planning.
import { formatDuration, type ExternalCalendar, type MissionWords, type PlanningSettings } from '../../core';

export const WEEK_DAYS = [
  ['MON', 'Lundi'],
  ['TUE', 'Mardi'],
  ['WED', 'Mercredi'],
  ['THU', 'Jeudi'],
  ['FRI', 'Vendredi'],
  ['SAT', 'Samedi'],
  ['SUN', 'Dimanche'],
] as const;

export const MAX_CALENDARS = 3;
const DEFAULT_START = '08:00';
const DEFAULT_END = '17:00';
const BREAK = { start: '12:00', end: '13:30' };

/** Ticking or unticking a day keeps the list in the order of the week. */
export function withDay(days: readonly string[], code: string, on: boolean): string[] {
  const chosen = new Set(days);
  if (on) chosen.add(code);
  else chosen.delete(code);
  return WEEK_DAYS.map(([c]) => c).filter((c) => chosen.has(c));
}

type Hours = PlanningSettings['workHours'];

/** A start typed while no hours are set brings the usual end; clearing either clears both. */
export function withHours(hours: Hours, end: 'start' | 'end', value: string): Hours {
  if (value === '') return null;
  if (!hours) return end === 'start' ? { start: value, end: DEFAULT_END } : { start: DEFAULT_START, end: value };
  return { ...hours, [end]: value };
}

type Rules = PlanningSettings['rules'];

export function withBreak(rules: Rules, on: boolean): Rules {
  return on
    ? { ...rules, breakStart: BREAK.start, breakEnd: BREAK.end }
    : { ...rules, breakStart: null, breakEnd: null };
}

/** Emptying an end of the break puts its usual time back. */
export function withBreakTime(rules: Rules, end: 'start' | 'end', value: string): Rules {
  return end === 'start' ? { ...rules, breakStart: value || BREAK.start } : { ...rules, breakEnd: value || BREAK.end };
}

type Choice = { value: number; label: string };

export const bufferChoices = (): Choice[] =>
  [0, 15, 30, 45, 60, 90, 120].map((value) => ({ value, label: value === 0 ? 'Aucune' : formatDuration(value) }));

export const noticeChoices = (): Choice[] =>
  Array.from({ length: 15 }, (_, value) => ({
    value,
    label: value === 0 ? 'Le jour même' : value === 1 ? '1 jour travaillé' : `${value} jours travaillés`,
  }));

export const parallelChoices = (): Choice[] => [1, 2, 3, 4, 5].map((value) => ({ value, label: String(value) }));

/** The usual lengths, and the stored one among them when it is another. */
export function usualDurationChoices(current: number): Choice[] {
  const fixed = [30, 45, 60, 90, 120, 180, 240, 480];
  const values = fixed.includes(current) ? fixed : [...fixed, current].sort((a, b) => a - b);
  return values.map((value) => ({ value, label: formatDuration(value) }));
}

/** The body of the save: the settings as shown, nothing more. */
export function settingsBody(settings: PlanningSettings): PlanningSettings {
  const { rules } = settings;
  return {
    rules: {
      bufferMinutes: rules.bufferMinutes,
      noticeDays: rules.noticeDays,
      parallelJobs: rules.parallelJobs,
      defaultDurationMinutes: rules.defaultDurationMinutes,
      breakStart: rules.breakStart,
      breakEnd: rules.breakEnd,
    },
    workDays: withDay(settings.workDays, '', false),
    workHours: settings.workHours ? { start: settings.workHours.start, end: settings.workHours.end } : null,
  };
}

/** "{label} · lu il y a 5 min", by the whole minutes since its last reading. */
export function calendarStatus(calendar: ExternalCalendar, now: number): string {
  const { label, lastOkAt, lastError } = calendar;
  if (!lastOkAt) return `${label} · ${lastError ? 'pas encore lu' : 'lecture en cours'}`;
  const minutes = Math.floor((now - Date.parse(lastOkAt)) / 60_000);
  if (minutes < 1) return `${label} · lu à l'instant`;
  if (minutes < 60) return `${label} · lu il y a ${minutes} min`;
  const hours = Math.floor(minutes / 60);
  if (hours < 24) return `${label} · lu il y a ${hours} h`;
  return `${label} · lu il y a ${Math.floor(hours / 24)} j`;
}

/** What went wrong with a calendar, in the pending tone under its status. */
export function calendarProblems(calendar: ExternalCalendar): string[] {
  const lines: string[] = [];
  switch (calendar.lastError) {
    case null:
      break;
    case 'PAS_UN_AGENDA':
    case 'ILLISIBLE':
      lines.push("Ce lien ne donne pas un agenda lisible. Vérifiez l'adresse secrète copiée.");
      break;
    case 'TROP_GROS':
      lines.push('Cet agenda est trop volumineux pour être lu.');
      break;
    case 'ADRESSE_REFUSEE':
      lines.push("Cette adresse n'est plus acceptée. Retirez l'agenda puis ajoutez-le de nouveau.");
      break;
    default:
      lines.push("Votre agenda n'a pas répondu. Pelmar réessaie tout seul.");
  }
  if (calendar.truncated) lines.push('Agenda très chargé : seule une partie a été lue.');
  return lines;
}

export const feedIntro = (words: MissionWords): string =>
  `Vos ${words.plural.toLowerCase()} apparaissent dans votre agenda Google ou Outlook. Par défaut, seuls l'heure et « ${words.singular} · Pelmar » y figurent.`;

export const feedTitlesLabel = (words: MissionWords): string => `Afficher le titre ${words.ofThe} dans mon agenda`;

export const COPIED =
  "Lien copié. Dans votre agenda, choisissez d'ajouter un agenda à partir d'un lien, puis collez-le.";
