// The record of a document's page: as the frame hands it (after an operation ran, or a
// follow-up reading), and as the page reads it again whenever the frame refreshes.
import { useEffect, useState } from 'react';
import { useFrame } from './FrameContext';
import type { Screen } from './screens';
import { useCall } from './useCall';

/**
 * The record shown, and `show` to put a fresh one on the page and in the frame's record of
 * it (`onScreen` gives the current screen with the fresh record when it is this document's).
 */
export function useShownRecord<T extends { id: string }>(
  record: T,
  read: (id: string) => Promise<T>,
  onScreen: (screen: Screen, fresh: T) => Screen,
): [T, (fresh: T) => void] {
  const { frame, state } = useFrame();
  const [shown, setShown] = useState<T>(record);
  const reading = useCall();
  const id = record.id;

  useEffect(() => setShown(record), [record]);

  useEffect(() => {
    void reading.read(() => read(id), { done: setShown, failure: () => null });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, id, state.refresh]);

  const show = (fresh: T) => {
    setShown(fresh);
    frame.replace((screen) => onScreen(screen, fresh));
  };
  return [shown, show];
}
