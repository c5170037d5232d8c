// Saves that wait a quiet time before they reach the device store (the quote editor's
// autosave). Closing the program must not drop them: the desktop host announces the close
// with an event on the window and waits, a bounded time, for the saves handed to it.

/** Dispatched by the desktop host on the window just before the window closes. */
export const HOST_CLOSING_EVENT = 'pelmar-host-closing';

export type HostClosingDetail = { waitUntil(save: Promise<unknown>): void };

type Flush = () => Promise<unknown>;

export class PendingSaves {
  private readonly held = new Set<{ flush: Flush }>();

  /** Holds a save that may be waiting; the returned function lets go of it. */
  hold(flush: Flush): () => void {
    const entry = { flush };
    this.held.add(entry);
    return () => this.held.delete(entry);
  }

  /** Writes every waiting save now; one that fails does not hold back the others. */
  async flushAll(): Promise<void> {
    await Promise.allSettled([...this.held].map((entry) => Promise.resolve().then(entry.flush)));
  }
}

/** The page's waiting saves: screens hold theirs here while they are shown. */
export const pendingSaves = new PendingSaves();

/** Answers the host's announcement of the close with every waiting save, written at once. */
export function answerHostClosing(saves: PendingSaves, target: EventTarget = globalThis): () => void {
  const onClosing = (event: Event) => {
    const written = saves.flushAll();
    const detail = (event as CustomEvent<Partial<HostClosingDetail> | null>).detail;
    if (typeof detail?.waitUntil === 'function') detail.waitUntil(written);
  };
  target.addEventListener(HOST_CLOSING_EVENT, onClosing);
  return () => target.removeEventListener(HOST_CLOSING_EVENT, onClosing);
}
