// Marks of the start-up on the page's performance timeline. Start-up benchmarks and the
// host's automation build read them to tell where the time to the first screen goes.
export const STARTUP_MARKS = {
  /** The whole script evaluated, before the first render is asked. */
  scriptEvaluated: 'pelmar-script-evaluated',
  /** The first real screen (past the busy page) committed to the document. */
  firstCommit: 'pelmar-first-commit',
  /** The frame after the one that painted the first real screen. */
  firstScreen: 'pelmar-first-screen',
} as const;

let firstScreenMarked = false;

/** Marks the first real screen's commit, then the frame after the one that painted it (once per page). */
export function markFirstScreen(screen: string): void {
  if (firstScreenMarked) return;
  firstScreenMarked = true;
  performance.mark(STARTUP_MARKS.firstCommit, { detail: { screen } });
  // The first callback runs before the frame that paints the commit, the second after it.
  requestAnimationFrame(() =>
    requestAnimationFrame(() => performance.mark(STARTUP_MARKS.firstScreen, { detail: { screen } })),
  );
}
