import { useRef, useState } from 'react';
import { useFrame } from './FrameContext';
import type { ErrorContext } from './ports';

/**
 * One service call of a form: busy while it runs (main button disabled), the previous
 * message cleared at each sending, a failure's message kept until the next one. An
 * answer arriving after the user moved elsewhere is dropped.
 *
 * The form stays busy until what follows a success is done as well: after a sign-in,
 * the home loading takes a while, and a second press meanwhile would send the used code
 * again. A sending started while another runs is dropped, even before the busy state
 * has been drawn.
 */
export function useFormCall(context: ErrorContext) {
  const { frame } = useFrame();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const running = useRef(false);

  async function run<T>(call: () => Promise<T>, onDone: (value: T) => void | Promise<void>): Promise<void> {
    if (running.current) return;
    running.current = true;
    const token = frame.token();
    setBusy(true);
    setError(null);
    try {
      const value = await call();
      if (token.stale()) return;
      await onDone(value);
    } catch (failure) {
      if (!token.stale()) setError(frame.core.errorMessage(failure, context));
    } finally {
      running.current = false;
      setBusy(false);
    }
  }

  return { busy, error, run, clearError: () => setError(null) };
}
