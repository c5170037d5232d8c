import { describe, expect, it } from 'vitest';
import { classifyStatus, retryDelay } from './failures';
import { OnlineFlag } from './onlineFlag';

describe('classifyStatus', () => {
  const cases: [number, string][] = [
    [401, 'SESSION'],
    [429, 'PAUSE'],
    ...[400, 403, 404, 409, 410, 413, 415, 422].map((status): [number, string] => [status, 'DEFINITIF']),
    ...[0, 408, 500, 502, 503, 504, 302].map((status): [number, string] => [status, 'REESSAYER']),
  ];
  it.each(cases)('%i → %s', (status, expected) => {
    expect(classifyStatus(status)).toBe(expected);
  });
});

describe('retryDelay', () => {
  it.each([
    [-3, 30_000],
    [0, 30_000],
    [1, 30_000],
    [2.9, 60_000],
    [3, 120_000],
    [4, 240_000],
    [5, 300_000],
    [19, 300_000],
  ])('after attempt %d waits %i ms', (attempt, delay) => {
    expect(retryDelay(attempt)).toBe(delay);
  });
});

describe('OnlineFlag', () => {
  it('starts from the platform flag and follows the online and offline events', () => {
    const target = new EventTarget();
    const flag = new OnlineFlag(target, false);
    const heard: boolean[] = [];
    flag.subscribe((online) => heard.push(online));
    target.dispatchEvent(new Event('online'));
    target.dispatchEvent(new Event('online'));
    target.dispatchEvent(new Event('offline'));
    expect(heard).toEqual([true, false]);
    expect(flag.value).toBe(false);
    flag.close();
    target.dispatchEvent(new Event('online'));
    expect(flag.value).toBe(false);
  });
});
