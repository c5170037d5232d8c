import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  ApiError,
  MAX_UNSYNCED_DRAFTS,
  MemoryBacking,
  SyncEngine,
  type LocalStore,
  type QuoteDraft,
  type SyncApi,
} from '../../core';
import type { BuiltInput, QuoteInput } from './quoteInput';
import { AUTOSAVE_QUIET_MS, DraftAutosave, type AutosaveStart, type AutosaveView } from './draftAutosave';

// The autosave machine on a real device store (in memory) and the real engine;
// only the service's answers are scripted.

const input = (validityDays: number): QuoteInput => ({
  clientId: null,
  site: null,
  note: null,
  validityDays,
  depositBp: null,
  lines: [],
});

type ServiceAnswer = { id: string; editedAt: string } | ApiError | Promise<{ id: string; editedAt: string }>;

async function setup(start: Partial<AutosaveStart> = {}) {
  const store: LocalStore = await new MemoryBacking().openRaw('u-1');
  const online = { value: true };
  const answers: ServiceAnswer[] = [];
  const sent: { quoteId: string | null; validityDays: unknown }[] = [];
  let created = 0;
  const api: SyncApi = {
    async sendReport() {},
    async syncQuote(draft) {
      sent.push({ quoteId: draft.quoteId, validityDays: (draft.input as { validityDays?: unknown }).validityDays });
      const next = answers.shift();
      if (next instanceof ApiError) throw next;
      if (next) return next;
      created += 1;
      return {
        id: draft.quoteId ?? `q-${created}`,
        editedAt: `2026-01-01T00:00:${String(created).padStart(2, '0')}.000Z`,
      };
    },
    clockOffset: () => 0,
  };
  let copies = 0;
  const engine = new SyncEngine({
    store,
    api,
    onChange: () => undefined,
    onSession: () => undefined,
    isOnline: () => online.value,
    newId: () => `copy-${++copies}`,
    schedule: false,
  });
  let current: BuiltInput = { ok: true, input: input(30) };
  const views: AutosaveView[] = [];
  const machine = new DraftAutosave(
    {
      store,
      engine,
      notify: () => undefined,
      now: () => Date.now(),
      build: () => current,
      onView: (v) => views.push(v),
    },
    {
      localDraftId: 'd-1',
      quoteId: null,
      baseEditedAt: null,
      saveState: 'saved',
      onDevice: false,
      draftStatus: null,
      ...start,
    },
  );
  const edit = (built: BuiltInput) => {
    current = built;
    machine.change();
  };
  return { store, engine, machine, online, answers, sent, edit, views };
}

const settle = async (machine: DraftAutosave) => {
  await vi.advanceTimersByTimeAsync(1_000);
  await machine.flush();
};

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
});
afterEach(() => {
  vi.useRealTimers();
});

describe('DraftAutosave', () => {
  it('saves 800 ms after the last change, once, with the latest input, and reads the service state back', async () => {
    const { store, machine, sent, edit } = await setup();
    edit({ ok: true, input: input(10) });
    await vi.advanceTimersByTimeAsync(500);
    edit({ ok: true, input: input(20) });
    await vi.advanceTimersByTimeAsync(799);
    expect(await store.drafts.get('d-1')).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    await machine.flush();
    expect(sent).toEqual([{ quoteId: null, validityDays: 20 }]);
    expect(machine.current).toMatchObject({ state: 'saved', quoteId: 'q-1', draftStatus: null });
    expect(await store.drafts.get('d-1')).toMatchObject({ state: 'SYNCHRONISE', dirty: false, quoteId: 'q-1' });
  });

  it('keeps the edit on the device while offline and sends it when asked to sign once online', async () => {
    const { machine, online, sent, edit } = await setup();
    online.value = false;
    edit({ ok: true, input: input(15) });
    await settle(machine);
    expect(machine.current).toMatchObject({
      state: 'local',
      draftStatus: "Enregistré sur l'appareil — sera envoyé au retour du réseau",
    });
    expect(sent).toEqual([]);
    online.value = true;
    expect(await machine.forSigning()).toBe(true);
    expect(machine.current.state).toBe('saved');
    expect(sent).toHaveLength(1);
  });

  it('tells the save when the engine sends the draft later on its own', async () => {
    const { engine, machine, online, edit } = await setup();
    online.value = false;
    edit({ ok: true, input: input(15) });
    await settle(machine);
    expect(machine.current.state).toBe('local');
    online.value = true;
    await engine.run();
    machine.storeChanged();
    await machine.flush();
    expect(machine.current).toMatchObject({ state: 'saved', quoteId: 'q-1', draftStatus: null });
  });

  it('stores nothing while the input is incomplete', async () => {
    const { store, machine, edit } = await setup();
    edit({ ok: false });
    await settle(machine);
    expect(machine.current.state).toBe('incomplete');
    expect(await store.drafts.get('d-1')).toBeNull();
    // The back button tries again, and saves once the input is complete.
    edit({ ok: true, input: input(30) });
    expect(await machine.forLeaving()).toBe(true);
  });

  it('runs saves one after the other, never two at once', async () => {
    const { machine, answers, sent, edit } = await setup();
    let release: (a: { id: string; editedAt: string }) => void = () => undefined;
    answers.push(new Promise((resolve) => (release = resolve)));
    edit({ ok: true, input: input(1) });
    await vi.advanceTimersByTimeAsync(800);
    edit({ ok: true, input: input(2) });
    await vi.advanceTimersByTimeAsync(800);
    expect(sent).toHaveLength(1);
    release({ id: 'q-7', editedAt: '2026-01-01T00:00:07.000Z' });
    await machine.flush();
    expect(sent).toEqual([
      { quoteId: null, validityDays: 1 },
      { quoteId: 'q-7', validityDays: 2 },
    ]);
    expect(machine.current).toMatchObject({ state: 'saved', quoteId: 'q-7' });
  });

  it('follows the conflict copy made during its own save, and saves later edits into it', async () => {
    const { store, machine, answers, sent, edit } = await setup({
      quoteId: 'q-old',
      baseEditedAt: 'B',
      onDevice: true,
    });
    await store.drafts.put(storedDraft('d-1', 'q-old'));
    answers.push(new ApiError({ status: 409, code: 'VERSION_PLUS_RECENTE' }));
    edit({ ok: true, input: input(40) });
    await settle(machine);
    expect(machine.current).toMatchObject({
      localDraftId: 'copy-1',
      quoteId: 'q-1',
      draftStatus: 'Copie faite hors ligne — une version plus récente existait',
    });
    edit({ ok: true, input: input(41) });
    await settle(machine);
    expect(await store.drafts.get('d-1')).toBeNull();
    expect(sent.at(-1)).toEqual({ quoteId: 'q-1', validityDays: 41 });
  });

  it('saves into a copy that a pass outside the editor made meanwhile, instead of bringing the old draft back', async () => {
    const { store, engine, machine, online, answers, edit } = await setup({
      quoteId: 'q-old',
      baseEditedAt: 'B',
      onDevice: true,
    });
    online.value = false;
    await store.drafts.put(storedDraft('d-1', 'q-old'));
    // The engine's own timer replays the draft and meets a newer version on the service.
    online.value = true;
    answers.push(new ApiError({ status: 409, code: 'PAS_UN_BROUILLON' }));
    await engine.run();
    expect((await store.drafts.list()).map((d) => d.localDraftId)).toEqual(['copy-1']);
    online.value = false;
    edit({ ok: true, input: input(50) });
    await settle(machine);
    expect((await store.drafts.list()).map((d) => [d.localDraftId, d.input.validityDays])).toEqual([['copy-1', 50]]);
    expect(machine.current.localDraftId).toBe('copy-1');
  });

  it('drops the waiting change when the draft is deleted', async () => {
    const { store, machine, edit } = await setup();
    edit({ ok: true, input: input(5) });
    await machine.stop();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(await store.drafts.get('d-1')).toBeNull();
    expect(await machine.flush()).toBe(true);
    expect(await store.drafts.get('d-1')).toBeNull();
    // A deletion the service refused leaves the draft, and its saving goes on.
    machine.resume();
    edit({ ok: true, input: input(6) });
    await settle(machine);
    expect(await store.drafts.get('d-1')).toMatchObject({ input: { validityDays: 6 } });
  });

  it('saves at once when the editor is left, without waiting for the quiet time', async () => {
    const { store, machine, edit } = await setup();
    edit({ ok: true, input: input(7) });
    await machine.flush();
    expect(await store.drafts.get('d-1')).toMatchObject({ input: { validityDays: 7 } });
  });

  it.each([
    ['shows the later version when nothing was typed', false],
    ['keeps what was typed while the reading was out', true],
  ])('an editor opened on an older version of its draft %s', async (_case, editFirst) => {
    const opened = { ...storedDraft('d-1', null), editedAtLocal: 1 };
    const { store, machine, online, edit } = await setup({ onDevice: true });
    online.value = false;
    await store.drafts.put({ ...opened, editedAtLocal: 2, input: input(60) });
    // The reading takes what is stored at once but comes back only when the test says so.
    const read = store.drafts.get.bind(store.drafts);
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    let first = true;
    store.drafts.get = async (id) => {
      const found = await read(id);
      if (first) {
        first = false;
        await gate;
      }
      return found;
    };
    const later = machine.laterOnDevice(opened);
    if (editFirst) {
      // Edited while the reading is out, and that edit's save is under way: no change waits.
      edit({ ok: true, input: input(61) });
      await vi.advanceTimersByTimeAsync(AUTOSAVE_QUIET_MS);
      expect(machine.isChanged).toBe(false);
    }
    release();
    const shown = await later;
    await machine.flush();
    if (editFirst) {
      expect(shown).toBeNull();
      expect(await store.drafts.get('d-1')).toMatchObject({ input: { validityDays: 61 } });
    } else {
      expect(shown).toMatchObject({ editedAtLocal: 2, input: { validityDays: 60 } });
    }
  });

  it('writes the waiting change to the device at once when the program closes, even while a pass waits for the service', async () => {
    const { store, machine, answers, sent, edit } = await setup();
    let release: (a: { id: string; editedAt: string }) => void = () => undefined;
    answers.push(new Promise((resolve) => (release = resolve)));
    edit({ ok: true, input: input(1) });
    await vi.advanceTimersByTimeAsync(800);
    expect(sent).toHaveLength(1);
    // Typed while the first save's pass still waits, then the window closes: no timer runs any more.
    edit({ ok: true, input: input(2) });
    await machine.writeNow();
    expect(await store.drafts.get('d-1')).toMatchObject({ input: { validityDays: 2 }, dirty: true });
    // Nothing is left for the quiet time, and if the program stays the edit is still sent.
    await vi.advanceTimersByTimeAsync(2_000);
    release({ id: 'q-3', editedAt: '2026-01-01T00:00:03.000Z' });
    await machine.flush();
    expect(sent).toEqual([
      { quoteId: null, validityDays: 1 },
      { quoteId: 'q-3', validityDays: 2 },
    ]);
    expect(machine.current).toMatchObject({ state: 'saved', quoteId: 'q-3' });
  });

  it('closing right after deleting the draft does not bring it back', async () => {
    const { store, machine, edit } = await setup();
    edit({ ok: true, input: input(4) });
    await machine.stop();
    await machine.writeNow();
    expect(await store.drafts.get('d-1')).toBeNull();
  });

  it('says so when the device holds too many unsent drafts', async () => {
    const { store, machine, online, edit } = await setup();
    for (let i = 0; i < MAX_UNSYNCED_DRAFTS; i += 1) await store.drafts.put(storedDraft(`other-${i}`, null));
    online.value = false;
    edit({ ok: true, input: input(9) });
    await settle(machine);
    expect(machine.current).toMatchObject({
      state: 'error',
      message: "Trop de brouillons pas encore envoyés : retrouvez du réseau avant d'en faire d'autres.",
    });
  });
});

function storedDraft(localDraftId: string, quoteId: string | null): QuoteDraft {
  return {
    localDraftId,
    quoteId,
    input: input(30),
    editedAtLocal: 1,
    baseEditedAt: quoteId ? 'B' : null,
    dirty: true,
    state: 'A_SYNCHRONISER',
    problem: null,
    copyOf: null,
    attempts: 0,
    nextTryAt: 0,
  };
}
