import { useEffect, type RefObject } from 'react';

// After a refused submit the first field at fault takes the focus, so that the
// keyboard user lands where the correction is, and a screen reader reads its error.

export function focusFirstInvalid(container: HTMLElement | null): boolean {
  const field = container?.querySelector<HTMLElement>('[aria-invalid="true"]');
  if (!field) return false;
  field.focus();
  return true;
}

/** Focuses the first invalid field of `container` each time `attempt` changes to a new refusal. */
export function useFocusFirstInvalid(container: RefObject<HTMLElement | null>, attempt: number): void {
  useEffect(() => {
    if (attempt > 0) focusFirstInvalid(container.current);
  }, [attempt, container]);
}
