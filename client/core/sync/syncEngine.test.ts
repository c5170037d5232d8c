import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { type LocalStore, MemoryBacking } from '../store';
import { draft, item } from '../store/testing/records';
import { SyncEngine, type SyncEngineOptions } from './syncEngine';
import { type Answer, fail, held, scriptedApi } from './testing/scriptedApi';

const T0 = Date.UTC(2026, 0, 10, 9, 0, 0);

async function setup(answers: Answer[] = [], options: Partial<SyncEngineOptions> = {}) {
  const store: LocalStore = await new MemoryBacking().openRaw('u-1');
  const service = scriptedApi(answers);
  const clock = { now: T0 };
  const onSession = vi.fn();
  const onChange = vi.fn();
  let ids = 0;
  const engine = new SyncEngine({
    store,
    api: service.api,
    onChange,
    onSession,
    now: () => clock.now,
    newId: () => `copy-${++ids}`,
    schedule: false,
    ...options,
  });
  const sentQuotes = () => service.calls.flatMap((c) => (c.kind === 'quote' ? [c.draft] : []));
  return { store, engine, service, clock, onSession, onChange, sentQuotes };
}

describe('SyncEngine passes', () => {
  it('sends captures oldest first, then dirty drafts oldest edit first, each on the service clock', async () => {
    const { store, engine, service, sentQuotes } = await setup();
    service.api.offset = 600_000;
    await store.outbox.put(item('late', { capturedAtLocal: T0 - 1_000, durationMs: 1500, kind: 'VOCAL' }));
    await store.outbox.put(item('early', { capturedAtLocal: T0 - 5_000 }));
    await store.outbox.put(item('done', { state: 'ENVOYE', blob: null }));
    await store.drafts.put(draft('newer', { editedAtLocal: T0 - 100 }));
    await store.drafts.put(draft('older', { editedAtLocal: T0 - 900, quoteId: 'q-9', baseEditedAt: 'B' }));
    await store.drafts.put(draft('clean', { dirty: false, state: 'SYNCHRONISE' }));
    await engine.run();

    expect(service.calls.map((c) => (c.kind === 'report' ? c.report.id : c.draft.localDraftId))).toEqual([
      'early',
      'late',
      'older',
      'newer',
    ]);
    const first = service.calls[0]!;
    expect(first.kind === 'report' && first.report).toMatchObject({
      capturedAt: new Date(T0 - 5_000 + 600_000).toISOString(),
      durationMs: null,
    });
    expect(sentQuotes()[0]).toEqual({
      quoteId: 'q-9',
      localDraftId: 'older',
      input: draft('x').input,
      editedAt: new Date(T0 - 900 + 600_000).toISOString(),
      baseEditedAt: 'B',
    });
    expect(await store.outbox.get('early')).toMatchObject({ state: 'ENVOYE', blob: null, sentAt: T0 });
    expect(await store.drafts.get('newer')).toMatchObject({
      state: 'SYNCHRONISE',
      dirty: false,
      quoteId: expect.stringMatching(/^q-/),
      baseEditedAt: expect.any(String),
    });
  });

  it('does nothing while the device is offline', async () => {
    const { store, engine, service } = await setup([], { isOnline: () => false });
    await store.drafts.put(draft('d'));
    await engine.run();
    expect(service.calls).toEqual([]);
  });

  it('joins the pass under way instead of starting a second one', async () => {
    const gate = held();
    const { store, engine, service } = await setup([gate.answer]);
    await store.drafts.put(draft('d'));
    const first = engine.run();
    const second = engine.run();
    expect(second).toBe(first);
    gate.release({ id: 'q-1', editedAt: 'E' });
    await Promise.all([first, second]);
    expect(service.calls).toHaveLength(1);
  });
});

describe('SyncEngine failures', () => {
  it('backs off 30, 60, 120, 240 then 300 s and gives up at the 20th retryable failure', async () => {
    const { store, engine, clock } = await setup(Array.from({ length: 20 }, () => fail(0, 'RESEAU')));
    await store.drafts.put(draft('d'));
    const delays: number[] = [];
    for (let attempt = 1; attempt <= 19; attempt++) {
      await engine.run();
      const stored = (await store.drafts.get('d'))!;
      expect(stored).toMatchObject({ attempts: attempt, problem: 'RESEAU', state: 'A_SYNCHRONISER' });
      delays.push(stored.nextTryAt - clock.now);
      clock.now = stored.nextTryAt;
    }
    expect(delays.slice(0, 6)).toEqual([30_000, 60_000, 120_000, 240_000, 300_000, 300_000]);
    await engine.run();
    expect(await store.drafts.get('d')).toMatchObject({
      state: 'PAS_ENREGISTRE',
      problem: 'TOUJOURS_PAS_PARTI',
      attempts: 20,
    });
  });

  it('does not send a record before its next try, but resume sends it at once', async () => {
    const { store, engine, service } = await setup();
    await store.outbox.put(item('i', { nextTryAt: T0 + 60_000, attempts: 2 }));
    await engine.run();
    expect(service.calls).toHaveLength(0);
    engine.resume();
    await engine.run();
    expect(service.calls).toHaveLength(1);
    expect((await store.outbox.get('i'))?.state).toBe('ENVOYE');
  });

  it.each([
    ['with retry-after', fail(429, 'TROP_DE_REQUETES', 120_000), 120_000],
    ['without retry-after', fail(429, 'TROP_DE_REQUETES'), 60_000],
  ])('a 429 %s pauses every replay and counts no attempt', async (_case, answer, pause) => {
    const { store, engine, service, clock } = await setup([answer]);
    await store.outbox.put(item('i'));
    await store.drafts.put(draft('d'));
    await engine.run();
    expect(service.calls).toHaveLength(1);
    expect(await store.outbox.get('i')).toMatchObject({ state: 'A_ENVOYER', attempts: 0, problem: null });
    clock.now = T0 + pause - 1;
    engine.resume();
    await engine.run();
    expect(service.calls).toHaveLength(1);
    clock.now = T0 + pause;
    await engine.run();
    expect(service.calls).toHaveLength(3);
  });

  it('a 401 ends the sign-in, ends the pass and keeps the records as they were', async () => {
    const { store, engine, service, onSession } = await setup([fail(401, 'SESSION_EXPIREE')]);
    await store.outbox.put(item('i', { attempts: 4, problem: 'RESEAU' }));
    await store.drafts.put(draft('d'));
    await engine.run();
    expect(onSession).toHaveBeenCalledTimes(1);
    expect(service.calls).toHaveLength(1);
    expect(await store.outbox.get('i')).toMatchObject({ state: 'A_ENVOYER', attempts: 4, problem: 'RESEAU' });
    expect(await store.drafts.get('d')).toEqual(draft('d'));
  });

  it.each([
    ['a capture refused for good', 'outbox', fail(409, 'CONFLIT'), { state: 'PAS_ENVOYE', problem: 'CONFLIT' }],
    [
      'a draft refused for good',
      'drafts',
      fail(409, 'STATUT_INCOMPATIBLE'),
      { state: 'PAS_ENREGISTRE', problem: 'STATUT_INCOMPATIBLE' },
    ],
    [
      'a capture on a server error',
      'outbox',
      fail(503, 'INDISPONIBLE'),
      { state: 'A_ENVOYER', attempts: 1, problem: 'INDISPONIBLE' },
    ],
  ] as const)('%s', async (_case, kind, answer, expected) => {
    const { store, engine, service } = await setup([answer]);
    if (kind === 'outbox') await store.outbox.put(item('r'));
    else await store.drafts.put(draft('r', { quoteId: 'q-1' }));
    await store.drafts.put(draft('next', { editedAtLocal: T0 }));
    await engine.run();
    const stored = kind === 'outbox' ? await store.outbox.get('r') : await store.drafts.get('r');
    expect(stored).toMatchObject(expected);
    expect(service.calls).toHaveLength(2); // the pass went on with the next record
    expect((await store.drafts.list()).length).toBe(kind === 'outbox' ? 1 : 2);
  });
});

describe('SyncEngine and drafts', () => {
  it.each(['VERSION_PLUS_RECENTE', 'PAS_UN_BROUILLON'])(
    'a 409 %s makes a copy that is created as a new quote in the same pass',
    async (code) => {
      const { store, engine, sentQuotes } = await setup([fail(409, code), { id: 'q-new', editedAt: 'E2' }]);
      await store.drafts.put(draft('d', { quoteId: 'q-old', baseEditedAt: 'E1', editedAtLocal: T0 - 5 }));
      await engine.run();
      expect(sentQuotes().map((d) => [d.localDraftId, d.quoteId, d.baseEditedAt])).toEqual([
        ['d', 'q-old', 'E1'],
        ['copy-1', null, null],
      ]);
      expect(await store.drafts.list()).toEqual([
        draft('copy-1', {
          quoteId: 'q-new',
          baseEditedAt: 'E2',
          copyOf: 'q-old',
          problem: code,
          editedAtLocal: T0 - 5,
          dirty: false,
          state: 'SYNCHRONISE',
        }),
      ]);
    },
  );

  it.each(['VERSION_PLUS_RECENTE', 'PAS_UN_BROUILLON'])(
    'a 409 %s on a draft whose creation answer was lost makes a copy of it, created in the same pass',
    async (code) => {
      const { store, engine, sentQuotes } = await setup([fail(409, code), { id: 'q-new', editedAt: 'E2' }]);
      await store.drafts.put(
        draft('d', { quoteId: null, baseEditedAt: null, editedAtLocal: T0 - 5, input: { note: 'n' } }),
      );
      await engine.run();
      expect(sentQuotes().map((d) => [d.localDraftId, d.quoteId, d.input])).toEqual([
        ['d', null, { note: 'n' }],
        ['copy-1', null, { note: 'n' }],
      ]);
      expect(await store.drafts.list()).toEqual([
        draft('copy-1', {
          quoteId: 'q-new',
          baseEditedAt: 'E2',
          copyOf: 'd',
          problem: code,
          editedAtLocal: T0 - 5,
          input: { note: 'n' },
          dirty: false,
          state: 'SYNCHRONISE',
        }),
      ]);
    },
  );

  it('a conflict on a copy made in the same pass is final instead of copied again', async () => {
    const { store, engine, sentQuotes } = await setup([fail(409, 'PAS_UN_BROUILLON'), fail(409, 'PAS_UN_BROUILLON')]);
    await store.drafts.put(draft('d', { quoteId: 'q-old' }));
    await engine.run();
    expect(sentQuotes()).toHaveLength(2);
    expect(await store.drafts.list()).toEqual([
      expect.objectContaining({
        localDraftId: 'copy-1',
        state: 'PAS_ENREGISTRE',
        problem: 'PAS_UN_BROUILLON',
        copyOf: 'q-old',
      }),
    ]);
  });

  it('an edit made while the request is on the wire stays dirty on the new quote and goes out as a PUT', async () => {
    const gate = held();
    const { store, engine, sentQuotes } = await setup([gate.answer]);
    await store.drafts.put(draft('d', { editedAtLocal: T0 - 10 }));
    const pass = engine.run();
    await vi.waitFor(() => expect(sentQuotes()).toHaveLength(1));
    await store.drafts.modify('d', (stored) => ({ ...stored!, editedAtLocal: T0, input: { note: 'changed' } }));
    gate.release({ id: 'q-1', editedAt: 'E1' });
    await pass;
    expect(await store.drafts.get('d')).toMatchObject({
      quoteId: 'q-1',
      baseEditedAt: 'E1',
      dirty: true,
      state: 'A_SYNCHRONISER',
    });
    await engine.run();
    expect(sentQuotes()[1]).toMatchObject({ quoteId: 'q-1', baseEditedAt: 'E1', input: { note: 'changed' } });
  });

  it.each([
    ['saved', { id: 'q-1', editedAt: 'E' }],
    ['in conflict', fail(409, 'VERSION_PLUS_RECENTE')],
    ['failed', fail(0, 'RESEAU')],
  ])('a draft deleted while its request is on the wire stays deleted when %s', async (_case, answer) => {
    const gate = held();
    const { store, engine, sentQuotes } = await setup([gate.answer]);
    await store.drafts.put(draft('d', { quoteId: 'q-0' }));
    const pass = engine.run();
    await vi.waitFor(() => expect(sentQuotes()).toHaveLength(1));
    await store.drafts.remove('d');
    gate.release(answer);
    await pass;
    expect(await store.drafts.list()).toEqual([]);
    expect(sentQuotes()).toHaveLength(1);
  });

  it('stop aborts the request under way and changes nothing', async () => {
    const gate = held();
    const { store, engine, service } = await setup([gate.answer]);
    await store.outbox.put(item('i'));
    const pass = engine.run();
    await vi.waitFor(() => expect(service.calls).toHaveLength(1));
    engine.stop();
    await pass;
    expect(service.calls[0]!.signal?.aborted).toBe(true);
    expect(await store.outbox.get('i')).toMatchObject({ state: 'ENVOI', attempts: 0, problem: null });
    await engine.run();
    expect(service.calls).toHaveLength(1);
  });
});

describe('SyncEngine scheduling', () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: T0 });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  const scheduled = (answers: Answer[] = [], options: Partial<SyncEngineOptions> = {}) =>
    setup(answers, { schedule: true, now: () => Date.now(), ...options });

  it('offline with work pending, wakes every 30 s and sends once the device is back', async () => {
    let online = false;
    const { store, engine, service } = await scheduled([], { isOnline: () => online });
    await store.drafts.put(draft('d'));
    engine.kick();
    await vi.advanceTimersByTimeAsync(29_999);
    online = true;
    expect(service.calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(service.calls).toHaveLength(1);
    engine.stop();
  });

  it('waits for the record back-off, never less than 30 s, and sets no timer when nothing waits', async () => {
    const { store, engine, service } = await scheduled([fail(0, 'RESEAU'), fail(0, 'RESEAU')]);
    await store.outbox.put(item('i', { attempts: 2 }));
    engine.kick();
    await vi.advanceTimersByTimeAsync(0);
    expect(service.calls).toHaveLength(1); // third failure: back-off 120 s
    await vi.advanceTimersByTimeAsync(119_999);
    expect(service.calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(service.calls).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(240_000);
    expect(service.calls).toHaveLength(3);
    expect(vi.getTimerCount()).toBe(0);
    engine.stop();
  });

  it('a kick during a pass runs another pass right after it', async () => {
    const gate = held();
    const { store, engine, sentQuotes } = await scheduled([gate.answer]);
    await store.drafts.put(draft('first'));
    engine.kick();
    await vi.advanceTimersByTimeAsync(0);
    await store.drafts.put(draft('second', { editedAtLocal: T0 + 1 }));
    engine.kick();
    gate.release({ id: 'q-1', editedAt: 'E' });
    await vi.advanceTimersByTimeAsync(0);
    expect(sentQuotes().map((d) => d.localDraftId)).toEqual(['first', 'second']);
    engine.stop();
  });

  it('sets no timer with schedule false or once stopped', async () => {
    const { store, engine } = await setup();
    await store.drafts.put(draft('d'));
    engine.kick();
    expect(vi.getTimerCount()).toBe(0);
    const other = await scheduled();
    other.engine.stop();
    other.engine.kick();
    expect(vi.getTimerCount()).toBe(0);
  });
});
