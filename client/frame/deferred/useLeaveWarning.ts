// Closing the window while local operations wait would drop them silently: ask first.
import { useEffect } from 'react';
import type { DeferredOperations } from './DeferredOperations';

export function useLeaveWarning(deferred: DeferredOperations): void {
  useEffect(() => {
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      if (!deferred.hasWaitingLocal()) return;
      event.preventDefault();
      // Older engines show the prompt only when a return value is set.
      event.returnValue = '';
    };
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => window.removeEventListener('beforeunload', onBeforeUnload);
  }, [deferred]);
}
