import { describe, expect, it } from 'vitest';
import type { PlanningWeek } from '../../core';
import { nextFreeLine, rangeText, slotOf, weekStart } from './weekView';

const week = (over: Partial<PlanningWeek>): PlanningWeek => ({
  days: [],
  nextFree: null,
  needsHours: false,
  agendaStale: null,
  timeZone: 'Europe/Paris',
  ...over,
});

describe('the week of the planning', () => {
  it.each([
    ['2027-03-01', '2027-03-01'],
    ['2027-03-07', '2027-03-01'],
    ['2027-03-03', '2027-03-01'],
    ['2027-01-01', '2026-12-28'],
  ])('starts the week of %s on Monday %s', (today, monday) => {
    expect(weekStart(today)).toBe(monday);
  });

  // 14:00–15:30 in Paris is 13:00–14:30 UTC and 08:00–09:30 in New York: the slot is Paris's.
  const free = { start: '2027-03-02T13:00:00.000Z', end: '2027-03-02T14:30:00.000Z' };

  it('hands the form the free range as the answer zone reads it', () => {
    expect(slotOf('2027-03-02', free, 'Europe/Paris')).toEqual({
      date: '2027-03-02',
      time: '14:00',
      durationMinutes: 90,
    });
    expect(slotOf('2027-03-02', free, 'America/New_York').time).toBe('08:00');
    expect(rangeText(free, 'Europe/Paris')).toBe('14 h 00 – 15 h 30');
  });

  it('rounds the length of a range to whole minutes', () => {
    const odd = { start: '2027-03-02T13:00:00.000Z', end: '2027-03-02T13:44:31.000Z' };
    expect(slotOf('2027-03-02', odd, 'Europe/Paris').durationMinutes).toBe(45);
  });

  it.each([
    ['the next free range', { nextFree: free }, 'Prochain créneau libre : mardi 2 à 14 h 00 (1 h 30)'],
    ['none within 60 days', {}, 'Aucun créneau libre dans les 60 prochains jours.'],
    ['no line while the hours are not set, even with a range', { needsHours: true, nextFree: free }, null],
    [
      'the day of the range in the zone, the first of the month',
      { nextFree: { start: '2027-02-28T23:30:00.000Z', end: '2027-03-01T01:00:00.000Z' } },
      'Prochain créneau libre : lundi 1er à 0 h 30 (1 h 30)',
    ],
  ] as const)('next-free line: %s', (_name, over, line) => {
    expect(nextFreeLine(week(over))).toBe(line);
  });
});
