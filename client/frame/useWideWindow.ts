import { useSyncExternalStore } from 'react';
import { SHELL_MIN_WIDTH } from './frameKind';

const query = `(min-width: ${SHELL_MIN_WIDTH}px)`;

/** Whether the window is wide enough for the sidebar; follows resizing at once. */
export function useWideWindow(): boolean {
  return useSyncExternalStore(
    (onChange) => {
      const list = window.matchMedia(query);
      list.addEventListener('change', onChange);
      return () => list.removeEventListener('change', onChange);
    },
    () => window.matchMedia(query).matches,
  );
}
