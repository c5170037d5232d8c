import { useId, type ReactNode } from 'react';
import './ui.css';

export type DisabledNote = {
  /** For the buttons the note explains (`describedBy`): absent while they can be pressed. */
  describedBy: string | undefined;
  /** The line to draw under them, or nothing. */
  note: ReactNode;
};

/**
 * A button that cannot be pressed says why, in a line under it that it names as its
 * description, so that a screen reader reads the reason with the button. Several buttons
 * held back for one reason share one line. A button disabled only while its own call runs
 * needs none: its busy state says it.
 */
export function useDisabledNote(reason: string | null, className = 'ui-disabled-note'): DisabledNote {
  const id = useId();
  if (reason === null) return { describedBy: undefined, note: null };
  return {
    describedBy: id,
    note: (
      <p id={id} className={className}>
        {reason}
      </p>
    ),
  };
}
