import { describe, expect, it } from 'vitest';
import { chooseRecordingType, recordedType, recordingLength } from './recording';

describe('the type of a recording', () => {
  it.each([
    ['every type', () => true, 'audio/webm;codecs=opus'],
    ['mp4 only', (t: string) => t === 'audio/mp4', 'audio/mp4'],
    ['ogg alone', (t: string) => t.startsWith('audio/ogg'), 'audio/ogg;codecs=opus'],
    ['none: the platform chooses', () => false, null],
  ])('chosen with %s', (_name, canRecord, expected) => {
    expect(chooseRecordingType(canRecord)).toBe(expected);
  });

  it.each([
    ['audio/webm;codecs=opus', null, 'audio/webm'],
    ['audio/mp4', 'audio/mp4', 'audio/mp4'],
    ['', 'audio/ogg;codecs=opus', 'audio/ogg'],
    [undefined, null, 'audio/webm'],
  ])('the recorder says %j, chosen %j: sent as %j', (recorder, chosen, expected) => {
    expect(recordedType(recorder, chosen)).toBe(expected);
  });
});

describe('the length of a recording', () => {
  it.each([
    ['a press of 0.4 s', 400, 300, { ms: 400, seconds: 1 }],
    ['no time at all', 0, 300, { ms: 1, seconds: 1 }],
    ['4.6 s', 4_600, 300, { ms: 4_600, seconds: 5 }],
    ['stopped by the limit, a little late', 300_180, 300, { ms: 300_000, seconds: 300 }],
    ['a voice note at its 2:00', 120_000, 120, { ms: 120_000, seconds: 120 }],
  ])('%s', (_name, elapsed, limit, expected) => {
    expect(recordingLength(elapsed, limit)).toEqual(expected);
  });
});
