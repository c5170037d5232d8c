import { useState } from 'react';
import { useFrame } from './FrameContext';
import type { ErrorContext } from './ports';

/**
 * One service call of a form: busy while it runs (main button disabled), the previous
 * message cleared at each sending, a failure's message kept until the next one. An
 * answer arriving after the user moved elsewhere is dropped.
 */
export function useFormCall(context: ErrorContext) {
  const { frame } = useFrame();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  async function run<T>(call: () => Promise<T>, onDone: (value: T) => void | Promise<void>): Promise<void> {
    const token = frame.token();
    setBusy(true);
    setError(null);
    try {
      const value = await call();
      if (token.stale()) return;
      setBusy(false);
      await onDone(value);
    } catch (failure) {
      if (token.stale()) return;
      setBusy(false);
      setError(frame.core.errorMessage(failure, context));
    }
  }

  return { busy, error, run, clearError: () => setError(null) };
}
