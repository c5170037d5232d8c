// Hands the frame (its controller, state and layout kind) to every screen.
import { createContext, useContext } from 'react';
import type { FrameController, FrameState } from './FrameController';
import type { ScreenTable } from './areas';
import type { FrameKind } from './frameKind';

export type FrameValue = {
  frame: FrameController;
  state: FrameState;
  kind: FrameKind;
  /** Every screen of the program, as the areas registered them. */
  screens: ScreenTable;
  mayDownload: boolean;
  /** Offline: the device is offline or the frame works from cached data. */
  offline: boolean;
  /** `HH:MM` of an instant in the organisation's time zone. */
  formatTime(ms: number): string;
};

export const FrameContext = createContext<FrameValue | null>(null);

export function useFrame(): FrameValue {
  const value = useContext(FrameContext);
  if (!value) throw new Error('useFrame outside the frame');
  return value;
}
