// The grace period of deferred operations and the countdown of their cancel button.

/** How long an irreversible operation waits before it runs. */
export const GRACE_MS = 5_000;
/** How often the strip reads the clock while entries wait. */
export const TICK_MS = 200;

/** Whole seconds left, rounded up and kept between 1 and 5: the button never reads 0. */
export function secondsLeft(deadline: number, now: number): number {
  const left = Math.ceil((deadline - now) / 1000);
  return Math.min(5, Math.max(1, left));
}

export function cancelButtonLabel(deadline: number, now: number): string {
  return `Annuler (${secondsLeft(deadline, now)} s)`;
}

/** A clock that never goes back, so that a change of the device time neither shortens nor stretches the wait. */
export const monotonicNow = (): number => performance.now();
