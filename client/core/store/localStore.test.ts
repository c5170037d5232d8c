import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it } from 'vitest';
import { DeviceBacking } from './deviceBacking';
import { StoreFullError } from './errors';
import { MemoryBacking } from './memoryBacking';
import type { StoreBacking } from './storeBacking';
import { draft, item } from './testing/records';

const backings: [string, () => StoreBacking][] = [
  ['memory', () => new MemoryBacking()],
  ['device', () => new DeviceBacking({ indexedDB: new IDBFactory(), storage: undefined })],
];

const fullFailure = (what: 'OUTBOX' | 'DRAFTS') =>
  expect.objectContaining({ name: 'StoreFullError', message: 'PLEIN', what });

describe.each(backings)('LocalStore on %s backing', (_name, makeBacking) => {
  const open = () => makeBacking().openRaw('u-1');

  describe('outbox admission', () => {
    const fill = async (count: number, patch = {}) => {
      const store = await open();
      for (let i = 0; i < count; i++) await store.outbox.put(item(`i-${String(i).padStart(3, '0')}`, patch));
      return store;
    };

    it('refuses the 101st unsent capture and stores nothing', async () => {
      const store = await fill(100);
      await expect(store.outbox.put(item('extra'))).rejects.toEqual(fullFailure('OUTBOX'));
      expect(await store.outbox.get('extra')).toBeNull();
      expect(await store.outbox.count()).toBe(100);
    });

    it('admits at the limit: a sent item frees a place, a replacement or a sent capture never counts', async () => {
      const store = await fill(100);
      await store.outbox.put(item('i-000', { attempts: 3 }));
      await store.outbox.put(item('already-sent', { state: 'ENVOYE', blob: null }));
      await store.outbox.markSent('i-001', 5);
      await store.outbox.put(item('extra'));
      expect(await store.outbox.countUnsent()).toBe(100);
      expect((await store.outbox.get('i-000'))?.attempts).toBe(3);
    });
  });

  describe('drafts admission', () => {
    const fill = async (count: number) => {
      const store = await open();
      for (let i = 0; i < count; i++) await store.drafts.put(draft(`d-${i}`));
      return store;
    };

    it('refuses a 51st unsynchronised draft by put and by modify', async () => {
      const store = await fill(50);
      await expect(store.drafts.put(draft('extra'))).rejects.toEqual(fullFailure('DRAFTS'));
      await expect(store.drafts.modify('extra', () => draft('extra'))).rejects.toBeInstanceOf(StoreFullError);
      expect(await store.drafts.get('extra')).toBeNull();
    });

    it('admits at the limit a synchronised draft, a change of a stored one and a replacement', async () => {
      const store = await fill(50);
      await store.drafts.put(draft('synced', { state: 'SYNCHRONISE', dirty: false }));
      const changed = await store.drafts.modify('d-0', (stored) => stored && { ...stored, attempts: 2 });
      expect(changed?.attempts).toBe(2);
      await store.drafts.put(draft('copy'), 'd-1');
      expect((await store.drafts.list()).length).toBe(52);
    });
  });

  it('lists captures oldest first, equal times by id', async () => {
    const store = await open();
    for (const [id, at] of [
      ['c', 5],
      ['b', 3],
      ['a', 5],
      ['B', 5],
    ] as const) {
      await store.outbox.put(item(id, { capturedAtLocal: at }));
    }
    expect((await store.outbox.list()).map((i) => i.id)).toEqual(['b', 'B', 'a', 'c']);
  });

  it('update of an absent capture returns null and creates nothing; markSent drops the content', async () => {
    const store = await open();
    expect(await store.outbox.update('ghost', { state: 'ENVOI' })).toBeNull();
    expect(await store.outbox.count()).toBe(0);
    await store.outbox.put(item('x', { problem: 'RESEAU' }));
    const sent = await store.outbox.markSent('x', 42);
    expect(sent).toMatchObject({ id: 'x', state: 'ENVOYE', sentAt: 42, blob: null, problem: null });
    expect(await store.outbox.get('x')).toEqual(sent);
  });

  it('recover puts interrupted captures back in the queue and leaves the others', async () => {
    const store = await open();
    const states = ['PROGRAMME', 'ENVOI', 'A_ENVOYER', 'ENVOYE', 'PAS_ENVOYE'] as const;
    for (const state of states) await store.outbox.put(item(state, { state }));
    await store.outbox.recover();
    const after = Object.fromEntries((await store.outbox.list()).map((i) => [i.id, i.state]));
    expect(after).toEqual({
      PROGRAMME: 'A_ENVOYER',
      ENVOI: 'A_ENVOYER',
      A_ENVOYER: 'A_ENVOYER',
      ENVOYE: 'ENVOYE',
      PAS_ENVOYE: 'PAS_ENVOYE',
    });
    expect(await store.outbox.countPending()).toBe(3);
  });

  it('modify answering null deletes the draft, and writes nothing when none was stored', async () => {
    const store = await open();
    const seen: unknown[] = [];
    expect(await store.drafts.modify('none', (stored) => (seen.push(stored), null))).toBeNull();
    await store.drafts.put(draft('d'));
    expect(await store.drafts.modify('d', () => null)).toBeNull();
    expect(seen).toEqual([null]);
    expect(await store.drafts.list()).toEqual([]);
  });

  it('modify forces the key and may put another draft from inside the change', async () => {
    const store = await open();
    await store.drafts.put(draft('d'));
    const written = await store.drafts.modify('d', async (stored) => {
      await store.drafts.put(draft('other'));
      return { ...stored!, localDraftId: 'elsewhere', problem: 'X' };
    });
    expect(written?.localDraftId).toBe('d');
    expect((await store.drafts.list()).map((d) => d.localDraftId).sort()).toEqual(['d', 'other']);
  });

  it('serialises concurrent changes of one draft, and a failing change affects only its caller', async () => {
    const store = await open();
    await store.drafts.put(draft('d', { attempts: 0 }));
    const bump = () =>
      store.drafts.modify('d', async (stored) => {
        await new Promise((resolve) => setTimeout(resolve, 1));
        return { ...stored!, attempts: stored!.attempts + 1 };
      });
    const failing = store.drafts.modify('d', async () => {
      throw new Error('boom');
    });
    const results = await Promise.allSettled([bump(), failing, bump(), bump()]);
    expect(results.map((r) => r.status)).toEqual(['fulfilled', 'rejected', 'fulfilled', 'fulfilled']);
    expect((await store.drafts.get('d'))?.attempts).toBe(3);
  });

  it('hands out copies: changing a record, even deep inside, after put or get does not change the store', async () => {
    const store = await open();
    const line = { designation: 'Pose', qtyMilli: 1000 };
    const stored = draft('d', { input: { note: 'rue Haute', lines: [line] } });
    await store.drafts.put(stored);
    stored.problem = 'changed after put';
    (stored.input as { note: string }).note = 'changed after put';
    line.designation = 'changed after put';
    const read = (await store.drafts.get('d'))!;
    (read.input as { lines: { qtyMilli: number }[] }).lines[0]!.qtyMilli = 5;
    const [listed] = await store.drafts.list();
    (listed!.input as { lines: unknown[] }).lines.push({ designation: 'extra' });
    const me = { role: 'ADMIN', organization: { name: 'Atelier' } };
    await store.cache.set('me', me, 7);
    me.organization.name = 'changed after set';
    (await store.cache.get<typeof me>('me'))!.value.organization.name = 'changed after get';

    expect(await store.drafts.get('d')).toMatchObject({
      problem: null,
      input: { note: 'rue Haute', lines: [{ designation: 'Pose', qtyMilli: 1000 }] },
    });
    expect((await store.cache.get('me'))?.value).toEqual({ role: 'ADMIN', organization: { name: 'Atelier' } });
  });

  it('keeps cache entries with their time and clears them', async () => {
    const store = await open();
    await store.cache.set('me', { role: 'ADMIN' }, 7);
    expect(await store.cache.get('me')).toEqual({ value: { role: 'ADMIN' }, fetchedAt: 7 });
    await store.cache.clear();
    expect(await store.cache.get('me')).toBeNull();
  });
});
