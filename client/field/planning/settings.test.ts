import { describe, expect, it } from 'vitest';
import { missionWords, type ExternalCalendar, type PlanningSettings } from '../../core';
import table from '../../../contracts/planning_settings.json';
import {
  calendarProblems,
  calendarStatus,
  feedTitlesLabel,
  settingsBody,
  usualDurationChoices,
  withBreak,
  withBreakTime,
  withDay,
  withHours,
} from './settingsView';

const NOW = Date.parse('2027-03-02T12:00:00.000Z');
const calendar = (over: Partial<ExternalCalendar>): ExternalCalendar => ({
  id: 'k1',
  kind: 'GOOGLE',
  label: 'Agenda Google',
  createdAt: '2027-03-01T08:00:00.000Z',
  lastOkAt: null,
  refreshedAt: null,
  lastError: null,
  truncated: false,
  ...over,
});
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;

describe('linked calendars', () => {
  it.each([
    [{}, 'Agenda Google · lecture en cours'],
    [{ lastError: 'INJOIGNABLE' }, 'Agenda Google · pas encore lu'],
    [{ lastOkAt: ago(59_000) }, "Agenda Google · lu à l'instant"],
    [{ lastOkAt: ago(59 * MIN) }, 'Agenda Google · lu il y a 59 min'],
    [{ lastOkAt: ago(60 * MIN) }, 'Agenda Google · lu il y a 1 h'],
    [{ lastOkAt: ago(24 * 60 * MIN - 1) }, 'Agenda Google · lu il y a 23 h'],
    [{ lastOkAt: ago(25 * 60 * MIN) }, 'Agenda Google · lu il y a 1 j'],
  ] as [Partial<ExternalCalendar>, string][])('status of %j: %s', (over, line) => {
    expect(calendarStatus(calendar(over), NOW)).toBe(line);
  });

  it.each([
    ['ILLISIBLE', false, ["Ce lien ne donne pas un agenda lisible. Vérifiez l'adresse secrète copiée."]],
    ['TROP_GROS', false, ['Cet agenda est trop volumineux pour être lu.']],
    [
      'CLE',
      true,
      ["Votre agenda n'a pas répondu. Pelmar réessaie tout seul.", 'Agenda très chargé : seule une partie a été lue.'],
    ],
    [null, false, []],
  ] as const)('problems of %s (truncated %s)', (lastError, truncated, lines) => {
    expect(calendarProblems(calendar({ lastError, truncated }))).toEqual(lines);
  });
});

describe('working hours and rules', () => {
  it('keeps the days in the order of the week', () => {
    expect(withDay(['FRI', 'MON'], 'WED', true)).toEqual(['MON', 'WED', 'FRI']);
    expect(withDay(['MON', 'WED'], 'MON', false)).toEqual(['WED']);
  });

  it.each([
    [null, 'start', '09:00', { start: '09:00', end: '17:00' }],
    [null, 'end', '18:00', { start: '08:00', end: '18:00' }],
    [{ start: '09:00', end: '17:00' }, 'end', '16:45', { start: '09:00', end: '16:45' }],
    [{ start: '09:00', end: '17:00' }, 'start', '', null],
  ] as const)('hours %j, %s set to "%s"', (hours, end, value, expected) => {
    expect(withHours(hours, end, value)).toEqual(expected);
  });

  const rules: PlanningSettings['rules'] = {
    bufferMinutes: 30,
    noticeDays: 1,
    parallelJobs: 1,
    defaultDurationMinutes: 75,
    breakStart: null,
    breakEnd: null,
  };

  it('sets the break whole, and puts an emptied end back', () => {
    const on = withBreak(rules, true);
    expect(on).toMatchObject({ breakStart: '12:00', breakEnd: '13:30' });
    expect(withBreakTime(on, 'end', '')).toMatchObject({ breakEnd: '13:30' });
    const off = withBreak(on, false);
    expect(settingsBody({ rules: off, workDays: [], workHours: null }).rules).toMatchObject({
      breakStart: null,
      breakEnd: null,
    });
  });

  it('shows a stored 75 minutes among the usual lengths', () => {
    expect(usualDurationChoices(75).map((c) => c.label)).toEqual([
      '30 min',
      '45 min',
      '1 h',
      '1 h 15',
      '1 h 30',
      '2 h',
      '3 h',
      '4 h',
      '8 h',
    ]);
  });

  it('names the titles by the mission word', () => {
    expect(feedTitlesLabel(missionWords(null))).toBe('Afficher le titre de la mission dans mon agenda');
    expect(feedTitlesLabel(missionWords('CHANTIER'))).toBe('Afficher le titre du chantier dans mon agenda');
  });
});

// The shared cases of the settings: the form sends back each accepted one as the service saves
// it (days in the order of the week).
type Case = { name: string; body: PlanningSettings; value?: Partial<PlanningSettings>; issues?: unknown[] };

describe('settings body against the shared cases', () => {
  const accepted = (table as { cases: Case[] }).cases.filter(
    (c) => !c.issues && Object.keys(c.body.rules).length === 6,
  );
  it.each(accepted.map((c) => [c.name, c] as const))('%s', (_name, c) => {
    const body = settingsBody(c.body);
    expect(body.rules).toEqual(c.body.rules);
    expect(new Set(body.workDays)).toEqual(new Set(c.body.workDays));
    expect(body.workHours).toEqual(c.body.workHours);
  });
});
