// The engine and the session speaking to a real HTTP service on loopback
// through the real ApiClient: what goes on the wire, and how answers act.
import { createServer, type IncomingHttpHeaders, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import { ApiClient } from '../api/ApiClient';
import { SESSION_KEY } from '../api/transport';
import { MemoryBacking } from '../store';
import { draft, item } from '../store/testing/records';
import { decideStartup } from './signIn';
import { SyncEngine } from './syncEngine';

type Seen = { method: string; url: string; headers: IncomingHttpHeaders; body: string };
type Reply = { status: number; body?: unknown; headers?: Record<string, string> };

const seen: Seen[] = [];
let replies: ((request: Seen) => Reply | undefined)[] = [];
const AHEAD_MS = 600_000;

const server = createServer((request, response: ServerResponse) => {
  const chunks: Buffer[] = [];
  request.on('data', (chunk: Buffer) => chunks.push(chunk));
  request.on('end', () => {
    const entry = {
      method: request.method!,
      url: request.url!,
      headers: request.headers,
      body: Buffer.concat(chunks).toString(),
    };
    seen.push(entry);
    const reply = replies.map((r) => r(entry)).find(Boolean) ?? defaultReply(entry);
    response.writeHead(reply.status, { 'content-type': 'application/json', ...reply.headers });
    response.end(reply.body === undefined ? '' : JSON.stringify(reply.body));
  });
});
await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
const baseUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));
afterEach(() => {
  seen.length = 0;
  replies = [];
});

const USER = '0b0e0c1a-1111-4222-8333-444455556666';
const ORG = '0b0e0c1a-aaaa-4bbb-8ccc-ddddeeeeffff';

function defaultReply({ method, url }: Seen): Reply {
  if (url === '/me') {
    return {
      status: 200,
      body: {
        role: 'ADMIN',
        user: { id: USER, displayName: 'Léa', email: 'lea@example.fr' },
        organization: { id: ORG, name: 'Atelier', tradePack: null, timeZone: 'Europe/Paris' },
        serverTime: new Date(Date.now() + AHEAD_MS).toISOString(),
      },
    };
  }
  if (method === 'POST' && url === '/quotes')
    return { status: 201, body: { id: 'q-new', editedAt: '2026-01-10T09:00:00.000Z' } };
  if (url.endsWith('/reports')) return { status: 201, body: { id: 'r' } };
  return { status: 200, body: [] };
}

const memoryStorage = (token: string | null) => {
  const values = new Map<string, string>(token ? [[SESSION_KEY, token]] : []);
  return {
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
  };
};

describe('replaying over HTTP', () => {
  it('after an online start, uploads and drafts carry the device times moved to the service clock', async () => {
    const backing = new MemoryBacking();
    const api = new ApiClient({ baseUrl, storage: memoryStorage('token-1') });
    const decision = await decideStartup(backing, api, vi.fn(), Date.now());
    if (decision.kind !== 'EN_LIGNE') throw new Error(`décision ${decision.kind}`);
    const { store, engine } = decision.session;
    const capturedAt = Date.UTC(2026, 0, 10, 8, 0, 0);
    await store.outbox.put(
      item('i-1', { capturedAtLocal: capturedAt, durationMs: 1500, blob: new Blob(['ogg'], { type: 'audio/ogg' }) }),
    );
    await store.drafts.put(draft('d-1', { editedAtLocal: capturedAt, input: { note: 'rue Haute', lines: [] } }));
    await engine.run();
    decision.session.close();

    const upload = seen.find((s) => s.url === '/missions/m-1/reports')!;
    expect(upload.headers).toMatchObject({
      authorization: 'Bearer token-1',
      'content-type': 'audio/ogg',
      'x-report-id': 'i-1',
      'x-duration-ms': '1500',
    });
    const shift = (at: string | undefined) => Date.parse(at!) - capturedAt;
    expect(Math.abs(shift(upload.headers['x-captured-at'] as string) - AHEAD_MS)).toBeLessThan(2_000);
    const post = JSON.parse(seen.find((s) => s.url === '/quotes')!.body);
    expect(post).toMatchObject({ note: 'rue Haute', lines: [], localDraftId: 'd-1', baseEditedAt: null });
    expect(Math.abs(shift(post.editedAt) - AHEAD_MS)).toBeLessThan(2_000);
    expect(await store.drafts.get('d-1')).toMatchObject({ quoteId: 'q-new', state: 'SYNCHRONISE' });
  });

  it('once the service answers again, a draft waiting out its back-off goes at once', async () => {
    let down = false;
    const api = new ApiClient({
      baseUrl,
      storage: memoryStorage('token-1'),
      fetch: (input, init) => (down ? Promise.reject(new TypeError('no route')) : fetch(input, init)),
    });
    const decision = await decideStartup(new MemoryBacking(), api, vi.fn(), Date.now());
    if (decision.kind !== 'EN_LIGNE') throw new Error(`décision ${decision.kind}`);
    const { store, engine } = decision.session;
    try {
      down = true;
      await store.drafts.put(draft('d-1', { input: { note: 'rue Haute', lines: [] } }));
      await engine.run();
      const waiting = await store.drafts.get('d-1');
      expect(waiting).toMatchObject({ state: 'A_SYNCHRONISER', attempts: 1 });
      expect(waiting!.nextTryAt - Date.now()).toBeGreaterThan(20_000);

      // Any call that gets an answer (here the frame's identity check) sends it without waiting.
      down = false;
      await api.me();
      await vi.waitFor(async () => expect(await store.drafts.get('d-1')).toMatchObject({ state: 'SYNCHRONISE' }));
    } finally {
      decision.session.close();
    }
  });

  it.each([
    ['with retry-after', { 'retry-after': '120' }, 120_000],
    ['without retry-after', {}, 60_000],
  ])('a 429 %s holds every replay for that long', async (_case, headers, pause) => {
    replies.push((r) =>
      r.url === '/quotes' ? { status: 429, body: { error: 'TROP_DE_REQUETES' }, headers } : undefined,
    );
    const store = await new MemoryBacking().openRaw('u');
    const clock = { now: Date.UTC(2026, 0, 10) };
    const api = new ApiClient({ baseUrl, storage: memoryStorage('t') });
    const engine = new SyncEngine({
      store,
      api,
      onChange: vi.fn(),
      onSession: vi.fn(),
      now: () => clock.now,
      schedule: false,
    });
    await store.drafts.put(draft('d'));
    await engine.run();
    replies = [];
    clock.now += pause - 1;
    await engine.run();
    expect(seen).toHaveLength(1);
    clock.now += 1;
    await engine.run();
    expect(seen).toHaveLength(2);
    expect(await store.drafts.get('d')).toMatchObject({ state: 'SYNCHRONISE', attempts: 0 });
  });

  it('a 401 ends the sign-in and keeps the capture for the next one', async () => {
    replies.push((r) => (r.url.endsWith('/reports') ? { status: 401, body: { error: 'SESSION_EXPIREE' } } : undefined));
    const store = await new MemoryBacking().openRaw('u');
    const storage = memoryStorage('t');
    const onSession = vi.fn();
    const engine = new SyncEngine({
      store,
      api: new ApiClient({ baseUrl, storage }),
      onChange: vi.fn(),
      onSession,
      schedule: false,
    });
    await store.outbox.put(item('i'));
    await store.drafts.put(draft('d'));
    await engine.run();
    expect(onSession).toHaveBeenCalledTimes(1);
    expect(seen.map((s) => s.url)).toEqual(['/missions/m-1/reports']);
    expect(await store.outbox.get('i')).toMatchObject({ state: 'A_ENVOYER', attempts: 0, blob: expect.any(Blob) });
    expect(storage.getItem(SESSION_KEY)).toBeNull();
  });
});
