// The one way a screen calls the service: busy while the call runs, its answer dropped when
// the user has moved elsewhere meanwhile (the frame's navigation token), its failure shown
// as the French sentence of the screen's context.
import { useRef, useState } from 'react';
import { useFrame } from './FrameContext';
import type { ErrorContext } from './ports';

/** What became of a call: its answer, its failure, or null when it was dropped. */
export type Outcome<T> = { ok: true; value: T } | { ok: false; error: unknown } | null;

export type CallSteps<T> = {
  /** Runs with the answer while the screen is still the one shown; a failure in it counts as the call's. */
  done?: (value: T) => void | Promise<void>;
  /** The screen's own sentence for a failure, or null to show none; the context's message otherwise. */
  failure?: (error: unknown) => string | null;
};

type Then<T> = CallSteps<T> | NonNullable<CallSteps<T>['done']>;

export type ScreenCall = {
  busy: boolean;
  /** The message of the last failure, or what the screen set. */
  error: string | null;
  setError(text: string | null): void;
  /**
   * A call the user asked for: the previous message is cleared, the screen stays busy until
   * what follows the answer is done as well, and a call started while another runs is dropped
   * (a second press would send the same thing again).
   */
  run<T>(call: () => Promise<T>, then?: Then<T>): Promise<Outcome<T>>;
  /** A reading of the page (on opening, after a refresh): busy while it runs; the message stays until a failure replaces it. */
  read<T>(call: () => Promise<T>, then?: Then<T>): Promise<Outcome<T>>;
};

export function useCall(context: ErrorContext = 'general'): ScreenCall {
  const { frame } = useFrame();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const running = useRef(false);
  // Busy while any call of the screen is under way: a reading may overlap a press.
  const underWay = useRef(0);

  async function attempt<T>(call: () => Promise<T>, then: Then<T> | undefined): Promise<Outcome<T>> {
    const steps = typeof then === 'function' ? { done: then } : (then ?? {});
    const token = frame.token();
    underWay.current += 1;
    setBusy(true);
    try {
      const value = await call();
      if (token.stale()) return null;
      await steps.done?.(value);
      return { ok: true, value };
    } catch (failure) {
      if (token.stale()) return null;
      const text = steps.failure ? steps.failure(failure) : frame.core.errorMessage(failure, context);
      if (text !== null) setError(text);
      return { ok: false, error: failure };
    } finally {
      underWay.current -= 1;
      if (underWay.current === 0) setBusy(false);
    }
  }

  return {
    busy,
    error,
    setError,
    async run(call, then) {
      if (running.current) return null;
      running.current = true;
      setError(null);
      try {
        return await attempt(call, then);
      } finally {
        running.current = false;
      }
    },
    read: attempt,
  };
}
