import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it, vi } from 'vitest';
import { DeviceBacking } from './deviceBacking';
import { StoreUnavailableError } from './errors';
import { draft } from './testing/records';

const names = async (factory: IDBFactory) => (await factory.databases()).map((d) => d.name).sort();

describe('DeviceBacking', () => {
  it('keeps each user in pelmar-{userId} and the registry in pelmar-scopes, at version 1', async () => {
    const factory = new IDBFactory();
    const backing = new DeviceBacking({ indexedDB: factory, storage: undefined });
    await backing.openRaw('u-1');
    await backing.putScope({ userId: 'u-1', organizationId: null, lastOpenedAt: 1, lockedAt: null });
    expect(await factory.databases()).toEqual(
      expect.arrayContaining([
        { name: 'pelmar-u-1', version: 1 },
        { name: 'pelmar-scopes', version: 1 },
      ]),
    );
    // A second backing (another window) sees what the first one wrote.
    const other = new DeviceBacking({ indexedDB: factory, storage: undefined });
    expect(await other.getScope('u-1')).toMatchObject({ userId: 'u-1' });
  });

  it('without an indexed database every open fails with StoreUnavailableError', async () => {
    const backing = new DeviceBacking({ indexedDB: undefined, storage: undefined });
    const failure = await backing.openRaw('u-1').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(StoreUnavailableError);
    expect((failure as Error).message).toBe('Hors-ligne indisponible sur cet appareil');
  });

  it('a refused open carries its cause and is tried again on the next call', async () => {
    const factory = new IDBFactory();
    const open = vi.spyOn(factory, 'open').mockImplementationOnce(() => {
      throw new Error('refused');
    });
    const backing = new DeviceBacking({ indexedDB: factory, storage: undefined });
    await expect(backing.openRaw('u-1')).rejects.toMatchObject({ cause: new Error('refused') });
    await expect(backing.openRaw('u-1')).resolves.toBeDefined();
    expect(open).toHaveBeenCalledTimes(2);
  });

  it('an open blocked by another connection fails with the cause "bloqué"', async () => {
    const factory = new IDBFactory();
    vi.spyOn(factory, 'open').mockImplementationOnce(() => {
      const request = {} as IDBOpenDBRequest;
      queueMicrotask(() => request.onblocked?.(new Event('blocked') as IDBVersionChangeEvent));
      return request;
    });
    const backing = new DeviceBacking({ indexedDB: factory, storage: undefined });
    const failure = await backing.openRaw('u-1').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(StoreUnavailableError);
    expect((failure as StoreUnavailableError).cause).toEqual(new Error('bloqué'));
  });

  it('asks once for persistent storage, without waiting for it, and copes without the request', async () => {
    const persist = vi.fn(() => new Promise<boolean>(() => {}));
    const backing = new DeviceBacking({ indexedDB: new IDBFactory(), storage: { persist } });
    await backing.openRaw('u-1');
    await backing.openRaw('u-2');
    expect(persist).toHaveBeenCalledTimes(1);
    const refusing = new DeviceBacking({
      indexedDB: new IDBFactory(),
      storage: { persist: () => Promise.reject(new Error('no')) },
    });
    await expect(refusing.openRaw('u-1')).resolves.toBeDefined();
    await expect(new DeviceBacking({ indexedDB: new IDBFactory(), storage: {} }).openRaw('u-1')).resolves.toBeDefined();
  });

  it('a failed write leaves the earlier record and is reported as a failure', async () => {
    const backing = new DeviceBacking({ indexedDB: new IDBFactory(), storage: undefined });
    const store = await backing.openRaw('u-1');
    await store.drafts.put(draft('d', { problem: 'first' }));
    // A function cannot be stored: the transaction fails.
    const unstorable = { ...draft('d'), input: { render: () => 1 } };
    await expect(store.drafts.put(unstorable)).rejects.toBeDefined();
    expect((await store.drafts.get('d'))?.problem).toBe('first');
  });

  it('wipe deletes the user database and registry entries, even with its connection open', async () => {
    const factory = new IDBFactory();
    const backing = new DeviceBacking({ indexedDB: factory, storage: undefined });
    const other = new DeviceBacking({ indexedDB: factory, storage: undefined });
    for (const userId of ['u-1', 'u-2']) {
      await (await backing.openRaw(userId)).drafts.put(draft(`${userId}-d`));
      await backing.putScope({ userId, organizationId: null, lastOpenedAt: 1, lockedAt: null });
    }
    await other.openRaw('u-1');
    await backing.setCurrent({ userId: 'u-1', organizationId: null });
    await backing.wipe('u-1');
    expect(await names(factory)).toEqual(['pelmar-scopes', 'pelmar-u-2']);
    expect((await backing.listScopes()).map((s) => s.userId)).toEqual(['u-2']);
    expect(await backing.getCurrent()).toBeNull();
    // The other window's connection closed itself and reopens a fresh database.
    expect(await (await other.openRaw('u-1')).drafts.list()).toEqual([]);
  });
});

describe('DeviceBacking after a wipe', () => {
  it('a store handed out before the wipe cannot bring the database back', async () => {
    const factory = new IDBFactory();
    const backing = new DeviceBacking({ indexedDB: factory, storage: undefined });
    const before = await backing.openRaw('u-1');
    await backing.wipe('u-1');
    await expect(before.drafts.put(draft('late'))).rejects.toBeInstanceOf(StoreUnavailableError);
    expect((await factory.databases()).map((d) => d.name)).toEqual(['pelmar-scopes']);
    const after = await backing.openRaw('u-1');
    await after.drafts.put(draft('new'));
    expect((await after.drafts.list()).map((d) => d.localDraftId)).toEqual(['new']);
  });
});
