import { useEffect, useState } from 'react';
import type { OfflineSession } from '../../core';
import { useFrame } from '../../frame';

/** The user's device session, and a counter that moves each time it notifies a change. */
export function useQuoteSession(): { session: OfflineSession; changes: number } {
  const { state } = useFrame();
  const session = state.session as OfflineSession;
  const [changes, setChanges] = useState(0);
  useEffect(() => session.subscribe(() => setChanges((n) => n + 1)), [session]);
  return { session, changes };
}
