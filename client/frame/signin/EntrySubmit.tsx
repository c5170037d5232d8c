import type { ReactNode } from 'react';
import { Button, useDisabledNote } from '../../ui';

/**
 * The button of an entry form: it sends once every field is filled in, and until then says
 * what is missing under it.
 */
export function EntrySubmit({
  missing,
  busy,
  children,
}: {
  missing: string | null;
  busy: boolean;
  children: ReactNode;
}) {
  const waiting = useDisabledNote(missing);
  return (
    <>
      <Button
        variant="primary"
        type="submit"
        isDisabled={missing !== null}
        isBusy={busy}
        describedBy={waiting.describedBy}
      >
        {children}
      </Button>
      {waiting.note}
    </>
  );
}
