import { describe, expect, it } from 'vitest';
import type { FieldMission, FieldReport } from '../../core';
import { earlierReportsText, fieldMissionView, fieldTimeText, sentTodayLines, sortFieldMissions } from './fieldViews';

const zone = 'Europe/Paris';
const today = '2026-03-03';

const report = (kind: 'PHOTO' | 'VOCAL', capturedAt: string, durationMs: number | null = null): FieldReport => ({
  id: `r-${kind}-${capturedAt}`,
  kind,
  capturedAt,
  durationMs,
  receivedAt: capturedAt,
  purged: false,
});

describe('the order of the field list', () => {
  it('puts today first, then the days to come, then past days latest first, then the undated', () => {
    const missions = [
      { id: 'e', scheduledOn: null },
      { id: 'b', scheduledOn: '2026-03-01' },
      { id: 'g', scheduledOn: '2026-03-05' },
      { id: 'c', scheduledOn: '2026-03-03' },
      { id: 'a', scheduledOn: '2026-02-20' },
      { id: 'f', scheduledOn: '2026-03-04' },
      { id: 'a2', scheduledOn: '2026-03-03' },
      { id: 'd', scheduledOn: null },
    ];
    expect(sortFieldMissions(missions, today).map((m) => m.id)).toEqual(['a2', 'c', 'f', 'g', 'b', 'a', 'd', 'e']);
  });
});

describe('the time text of a field mission', () => {
  it.each([
    [
      'a start, in the organisation zone',
      { startsAt: '2026-03-03T08:05:00Z', scheduledOn: '2026-03-03', endsOn: null },
      'Mardi 3 · 9 h 05',
    ],
    [
      'a start past midnight there',
      { startsAt: '2026-03-02T23:30:00Z', scheduledOn: '2026-03-03', endsOn: null },
      'Mardi 3 · 0 h 30',
    ],
    [
      'days without a time',
      { startsAt: null, scheduledOn: '2026-03-02', endsOn: '2026-03-04' },
      'Lundi 2 → mercredi 4',
    ],
    ['one day', { startsAt: null, scheduledOn: '2026-03-01', endsOn: '2026-03-01' }, 'Dimanche 1er'],
    ['no date', { startsAt: null, scheduledOn: null, endsOn: null }, 'Sans date'],
  ])('%s', (_name, mission, expected) => {
    expect(fieldTimeText(mission, zone)).toBe(expected);
  });
});

describe('what was sent', () => {
  it("lists today's reports with their time and length in the organisation's zone", () => {
    const reports = [report('PHOTO', '2026-03-03T08:12:00Z'), report('VOCAL', '2026-03-03T08:15:00Z', 42_400)];
    expect(sentTodayLines(reports, today, zone)).toEqual(['✓ Photo 09:12', '✓ Vocal 0:42 · 09:15']);
    // 23:30 UTC on the 2nd is already the 3rd in Paris.
    expect(sentTodayLines([report('PHOTO', '2026-03-02T23:30:00Z')], today, zone)).toEqual(['✓ Photo 00:30']);
  });

  it.each([
    [[], null],
    [['PHOTO'], '1 photo envoyée avant'],
    [['PHOTO', 'PHOTO'], '2 photos envoyées avant'],
    [['VOCAL'], '1 vocal envoyé avant'],
    [['VOCAL', 'VOCAL', 'VOCAL'], '3 vocaux envoyés avant'],
    [['PHOTO', 'PHOTO', 'VOCAL'], '2 photos et 1 vocal envoyés avant'],
    [['PHOTO', 'VOCAL'], '1 photo et 1 vocal envoyés avant'],
  ] as const)('earlier reports %j read %j', (kinds, expected) => {
    const earlier = kinds.map((k, i) => report(k, `2026-03-0${1 + (i % 2)}T10:00:00Z`, 1000));
    const withToday = [...earlier, report('PHOTO', '2026-03-03T10:00:00Z')];
    expect(earlierReportsText(withToday, today, zone)).toBe(expected);
  });
});

describe('a field mission of another shape', () => {
  it('reads steps and reports that are not lists as empty, and leaves out a report it cannot read', () => {
    const odd = { id: 'm1', title: 'Cuisine', steps: 'Poser', myReports: { id: 'x' } } as unknown as FieldMission;
    expect(fieldMissionView(odd)).toMatchObject({ steps: [], myReports: [], scheduledOn: null, place: null });
    const mixed = {
      id: 'm2',
      steps: ['Poser', 3, 'Jointer'],
      myReports: [report('PHOTO', '2026-03-03T08:12:00Z'), { id: 'broken' }],
    } as unknown as FieldMission;
    const view = fieldMissionView(mixed);
    expect(view.steps).toEqual(['Poser', 'Jointer']);
    expect(view.myReports.map((r) => r.kind)).toEqual(['PHOTO']);
    expect(view.title).toBe('');
  });
});
