import { describe, expect, it } from 'vitest';
import { InvoiceAutosave, type InvoiceAutosaveView } from './invoiceAutosave';

/** A machine on a hand-driven timer and a service whose answers the test releases one by one. */
function harness(start: { valid?: boolean } = {}) {
  let valid = start.valid ?? true;
  let value = 0;
  const timers = new Map<number, () => void>();
  let nextTimer = 0;
  const sent: number[] = [];
  const pending: { resolve: () => void; reject: (e: unknown) => void }[] = [];
  const views: InvoiceAutosaveView[] = [];
  const machine = new InvoiceAutosave<number>({
    build: () => (valid ? { ok: true, input: value } : { ok: false }),
    save: (input) => {
      sent.push(input);
      return new Promise<void>((resolve, reject) => pending.push({ resolve, reject }));
    },
    failureText: (e) => String(e),
    onView: (v) => views.push(v),
    setTimer: (run) => {
      nextTimer += 1;
      timers.set(nextTimer, run);
      return nextTimer;
    },
    clearTimer: (handle) => timers.delete(handle as number),
  });
  const settle = () => new Promise((r) => setTimeout(r, 0));
  return {
    machine,
    sent,
    views,
    edit(next: number) {
      value = next;
      machine.change();
    },
    setValid(v: boolean) {
      valid = v;
    },
    /** The quiet time of the waiting timer ends. */
    async quiet() {
      const runs = [...timers.values()];
      timers.clear();
      for (const run of runs) run();
      await settle();
    },
    timersWaiting: () => timers.size,
    async answer(ok = true) {
      const next = pending.shift();
      if (ok) next?.resolve();
      else next?.reject('Pas de réponse du service.');
      await settle();
    },
  };
}

describe('the invoice autosave', () => {
  it('saves once after the last of several changes, with what the editor holds then', async () => {
    const h = harness();
    h.edit(1);
    h.edit(2);
    h.edit(3);
    expect(h.timersWaiting()).toBe(1);
    await h.quiet();
    expect(h.sent).toEqual([3]);
    expect(h.machine.current.state).toBe('saving');
    await h.answer();
    expect(h.machine.current.state).toBe('saved');
  });

  it('chains saves: a change during a save is sent only once it has ended', async () => {
    const h = harness();
    h.edit(1);
    await h.quiet();
    h.edit(2);
    await h.quiet();
    expect(h.sent).toEqual([1]);
    await h.answer();
    expect(h.sent).toEqual([1, 2]);
    await h.answer();
    expect(h.machine.current.state).toBe('saved');
  });

  it('waits while a line is not valid, then tells the failure of a save and sends again on a press', async () => {
    const h = harness({ valid: false });
    h.edit(1);
    await h.quiet();
    expect(h.sent).toEqual([]);
    expect(h.machine.current.state).toBe('incomplete');
    h.setValid(true);
    h.edit(2);
    await h.quiet();
    await h.answer(false);
    expect(h.machine.current).toEqual({ state: 'error', message: 'Pas de réponse du service.' });
    const pressed = h.machine.saveNow();
    await Promise.resolve();
    await new Promise((r) => setTimeout(r, 0));
    expect(h.sent).toEqual([2, 2]);
    await h.answer();
    expect(await pressed).toBe(true);
    expect(h.machine.current).toEqual({ state: 'saved', message: null });
  });

  it('a press waits for the save under way without sending the same draft again', async () => {
    const h = harness();
    h.edit(1);
    await h.quiet();
    const pressed = h.machine.saveNow();
    await h.answer();
    expect(await pressed).toBe(true);
    expect(h.sent).toEqual([1]);
  });

  it('deleting drops the waiting change and waits for the save under way', async () => {
    const h = harness();
    h.edit(1);
    await h.quiet();
    h.edit(2);
    let stopped = false;
    const stopping = h.machine.stop().then(() => (stopped = true));
    await Promise.resolve();
    expect(stopped).toBe(false);
    await h.answer();
    await stopping;
    await h.quiet();
    h.edit(3);
    await h.quiet();
    expect(h.sent).toEqual([1]);
  });
});
