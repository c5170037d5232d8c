// The bars a voice note's player draws: its first channel's samples in 48 runs, each run's peak
// over the loudest run's.

export const WAVEFORM_BARS = 48;
const LOWEST_PERCENT = 12;

/** Values from 0 to 1, one per bar; null when there is no sample (the player draws its thin bar). */
export function waveformPeaks(samples: ArrayLike<number>, bars = WAVEFORM_BARS): number[] | null {
  const n = samples.length;
  if (n === 0) return null;
  const peaks: number[] = [];
  for (let r = 0; r < bars; r++) {
    const from = Math.floor((r * n) / bars);
    const to = Math.max(from + 1, Math.floor(((r + 1) * n) / bars));
    let peak = 0;
    for (let i = from; i < to && i < n; i++) peak = Math.max(peak, Math.abs(samples[i] ?? 0));
    peaks.push(Number.isFinite(peak) ? peak : 0);
  }
  const loudest = Math.max(...peaks);
  return loudest > 0 ? peaks.map((p) => p / loudest) : peaks;
}

/** A bar's height in percent, at least 12 %, and whether the played part has reached its middle. */
export function barOf(peak: number, index: number, playedFraction: number, bars = WAVEFORM_BARS) {
  return {
    heightPercent: Math.max(LOWEST_PERCENT, Math.round(peak * 100)),
    played: (index + 0.5) / bars <= playedFraction,
  };
}
