import { describe, expect, it } from 'vitest';
import { answerHostClosing, HOST_CLOSING_EVENT, PendingSaves, type HostClosingDetail } from './pendingSaves';

// The page's side of closing the program: the host's event makes every waiting save write
// now, and the promise handed back settles only once they all have.

function closeLike(target: EventTarget, withWaitUntil = true): Promise<unknown>[] {
  const handed: Promise<unknown>[] = [];
  const detail: HostClosingDetail | null = withWaitUntil ? { waitUntil: (save) => void handed.push(save) } : null;
  target.dispatchEvent(new CustomEvent(HOST_CLOSING_EVENT, { detail }));
  return handed;
}

function deferred() {
  let resolve: () => void = () => undefined;
  let reject: (e: Error) => void = () => undefined;
  const promise = new Promise<void>((ok, fail) => ((resolve = ok), (reject = fail)));
  return { promise, resolve, reject };
}

describe('answerHostClosing', () => {
  it('writes every held save at once and hands the host one promise that settles after the last', async () => {
    const saves = new PendingSaves();
    const target = new EventTarget();
    const slow = deferred();
    const failing = deferred();
    const started: string[] = [];
    saves.hold(async () => (started.push('slow'), slow.promise));
    saves.hold(async () => (started.push('failing'), failing.promise));
    const released = saves.hold(async () => void started.push('left'));
    released();
    const stop = answerHostClosing(saves, target);

    const handed = closeLike(target);
    expect(handed).toHaveLength(1);
    let settled = false;
    void handed[0]!.then(() => (settled = true));
    await Promise.resolve();
    expect(started).toEqual(['slow', 'failing']);
    failing.reject(new Error('stockage indisponible'));
    await new Promise((r) => setTimeout(r, 0));
    expect(settled).toBe(false);
    slow.resolve();
    await expect(handed[0]).resolves.toBeUndefined();

    // Another script's event without the host's detail still writes, and after stop nothing listens.
    started.length = 0;
    closeLike(target, false);
    await Promise.resolve();
    expect(started).toEqual(['slow', 'failing']);
    stop();
    started.length = 0;
    expect(closeLike(target)).toEqual([]);
    expect(started).toEqual([]);
  });
});
