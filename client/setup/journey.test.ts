import { describe, expect, it } from 'vitest';
import { journeyView } from './journey';

describe('journey view', () => {
  it.each<
    [
      string,
      { completed: boolean; nextStep: 'IDENTITY' | 'TAXES' | 'MEMORY' | null },
      'IDENTITY' | 'TAXES' | 'SIGNATURE' | undefined,
      unknown,
    ]
  >([
    [
      'the next step with its number',
      { completed: false, nextStep: 'MEMORY' },
      undefined,
      { kind: 'step', step: 'MEMORY', number: 5 },
    ],
    ['a completed journey finishes', { completed: true, nextStep: null }, undefined, { kind: 'finish' }],
    [
      'no next step finishes rather than showing nothing',
      { completed: false, nextStep: null },
      undefined,
      { kind: 'finish' },
    ],
    [
      'a step opened alone has no number',
      { completed: false, nextStep: 'IDENTITY' },
      'TAXES',
      { kind: 'step', step: 'TAXES', number: null },
    ],
    [
      'a step opened alone shows even when completed',
      { completed: true, nextStep: null },
      'SIGNATURE',
      { kind: 'step', step: 'SIGNATURE', number: null },
    ],
  ])('%s', (_what, state, only, expected) => expect(journeyView(state, only)).toEqual(expected));
});
