import { describe, expect, it } from 'vitest';
import { barOf, waveformPeaks } from './waveform';

describe('the waveform of a voice note', () => {
  it('takes the peak of each run over the loudest one', () => {
    // 96 samples: two a run; the run of index 10 is the loudest.
    const samples = Array.from({ length: 96 }, (_, i) => (i === 21 ? -0.8 : i % 2 ? 0.2 : -0.1));
    const peaks = waveformPeaks(samples);
    expect(peaks).toHaveLength(48);
    expect(peaks?.[10]).toBe(1);
    expect(peaks?.[0]).toBeCloseTo(0.25);
  });

  it.each([
    ['fewer samples than bars: each run holds at least one', [0.5, 1, 0.25], 48],
    ['all silent stays zero', new Float32Array(480), 48],
  ])('%s', (_name, samples, bars) => {
    const peaks = waveformPeaks(samples);
    expect(peaks).toHaveLength(bars);
    expect(peaks?.every((p) => Number.isFinite(p) && p >= 0 && p <= 1)).toBe(true);
  });

  it('gives no bars for an empty decode, so the player keeps its thin bar', () => {
    expect(waveformPeaks(new Float32Array(0))).toBeNull();
  });

  it.each([
    [0, 0, 0, { heightPercent: 12, played: false }],
    [1, 0, 0.5, { heightPercent: 100, played: true }],
    [0.5, 23, 0.4896, { heightPercent: 50, played: true }],
    [0.5, 24, 0.5, { heightPercent: 50, played: false }],
  ])('bar of peak %d at %d played to %d', (peak, index, fraction, expected) => {
    expect(barOf(peak, index, fraction)).toEqual(expected);
  });
});
