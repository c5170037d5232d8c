// One service call of an action screen: busy while it runs, its answer dropped when
// the user moved elsewhere meanwhile, its failure handed back as a value.
import { useState } from 'react';
import { useFrame } from '../FrameContext';

export type Outcome<T> = { ok: true; value: T } | { ok: false; error: unknown } | null;

export function useScreenCall() {
  const { frame } = useFrame();
  const [busy, setBusy] = useState(false);
  async function call<T>(run: () => Promise<T>): Promise<Outcome<T>> {
    const token = frame.token();
    setBusy(true);
    try {
      const value = await run();
      return token.stale() ? null : { ok: true, value };
    } catch (error) {
      return token.stale() ? null : { ok: false, error };
    } finally {
      if (!token.stale()) setBusy(false);
    }
  }
  return { busy, call };
}
