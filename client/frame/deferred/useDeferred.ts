// The frame's deferred operations for a screen that shows pending states: the screen
// renders again whenever an entry is scheduled, elapses, runs or ends.
import { useSyncExternalStore } from 'react';
import { useFrame } from '../FrameContext';
import type { DeferredOperations } from './DeferredOperations';

export function useDeferred(): DeferredOperations {
  const { frame } = useFrame();
  useSyncExternalStore(frame.deferred.subscribe, frame.deferred.snapshot);
  return frame.deferred;
}
