import { useEffect, type RefObject } from 'react';

// After a screen change the focus goes to the new screen, not the page body: to a field the
// screen focused itself (a form's first field), else to its heading, so that the keyboard
// goes on from there and a screen reader reads where the user is. A screen that loads first
// shows its heading later: the page is watched until one appears, a short while at most.

const WATCH_MS = 3_000;

function place(main: HTMLElement): boolean {
  const active = document.activeElement;
  if (active instanceof HTMLElement && active !== document.body) {
    // A field of the new screen, or an open dialog, keeps the focus it took.
    if (main.contains(active) || active.closest('[role="dialog"]')) return true;
  }
  const heading = main.querySelector<HTMLElement>('h1');
  if (!heading) return false;
  if (!heading.hasAttribute('tabindex')) heading.setAttribute('tabindex', '-1');
  heading.focus({ preventScroll: true });
  return true;
}

export function useScreenFocus(main: RefObject<HTMLElement | null>, generation: number): void {
  useEffect(() => {
    const root = main.current;
    if (!root) return;
    // The old screen's focused element is gone with it; a screen that focuses a field does so at its commit.
    if (place(root)) return;
    const observer = new MutationObserver(() => {
      if (place(root)) observer.disconnect();
    });
    observer.observe(root, { childList: true, subtree: true });
    const stop = setTimeout(() => observer.disconnect(), WATCH_MS);
    return () => {
      observer.disconnect();
      clearTimeout(stop);
    };
  }, [main, generation]);
}
