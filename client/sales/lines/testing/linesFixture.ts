import type { LinesCheck } from '../editedLine';

/** What the line-editor page offers the browser tests and the benchmark. */
export type LinesFixture = {
  inputs(): LinesCheck;
  /** Median milliseconds of one full recomputation of the current lines' totals (checks and totals), over `rounds` samples. */
  timeTotals(rounds: number): number;
};
