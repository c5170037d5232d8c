// The frame's start-up, home loading, offline mode and sign-out, through the controller
// with the real core: the ApiClient over a loopback HTTP service, the device store in
// memory, and the timers on a scripted clock.
import { createServer, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, MemoryBacking, SESSION_KEY, type OfflineSession } from '../core';
import { draft } from '../core/store/testing/records';
import { createFrameCore } from './coreBindings';
import { FrameController, OFFLINE_CHECK_MS } from './FrameController';
import type { FrameEnvironment } from './frameEnvironment';
import type { SessionHandle } from './ports';
import type { Screen } from './screens';
import { bareAreas } from './testing/bareAreas';

// Taken before the clock is scripted: conditions are polled on real time.
const realSetTimeout = globalThis.setTimeout;
vi.setConfig({ testTimeout: 20_000 });

// ---- the service -------------------------------------------------------------

type Answer = { status: number; body?: unknown };
const OWNER = '0b0e0c1a-1111-4222-8333-444455556666';
const WORKER = '0b0e0c1a-2222-4222-8333-444455556666';
const ORG = '0b0e0c1a-aaaa-4bbb-8ccc-ddddeeeeffff';

const ownerMe = () => ({
  role: 'ADMIN',
  user: { id: OWNER, displayName: 'Léa', email: 'lea@example.fr' },
  organization: { id: ORG, name: 'Atelier', tradePack: null, timeZone: 'Europe/Paris' },
  serverTime: new Date().toISOString(),
});
const workerMe = () => ({
  role: 'FIELD',
  user: { id: WORKER, displayName: 'Paul' },
  organization: { name: 'Atelier', tradePack: 'CHANTIER', timeZone: 'Europe/Paris' },
  serverTime: new Date().toISOString(),
});

/** Answers by path; a function is asked at each call. Unlisted paths answer 404. */
let answers: Record<string, Answer | (() => Answer)> = {};
/** While set, every connection is dropped: the frame gets no answer (status 0). */
let down = false;
/** Paths whose answers wait until released. */
const held = new Map<string, ServerResponse[]>();
const asked: string[] = [];

// The onboarding state as the service gives it: done, or waiting at `nextStep`.
const onboarding = (nextStep: string | null = null) => ({
  completed: nextStep === null,
  nextStep,
  identity: null,
  tradePack: null,
  taxes: null,
  taxesStale: false,
  taxesIncomplete: false,
  hasAccountant: null,
  memory: null,
  memoryImport: true,
  signature: null,
});

const defaults = (): Record<string, Answer | (() => Answer)> => ({
  '/me': () => ({ status: 200, body: ownerMe() }),
  '/onboarding': { status: 200, body: onboarding() },
  '/auth/logout': { status: 204 },
});

const send = (response: ServerResponse, answer: Answer): void => {
  response.writeHead(answer.status, answer.body === undefined ? {} : { 'content-type': 'application/json' });
  response.end(answer.body === undefined ? undefined : JSON.stringify(answer.body));
};

const server = createServer((request, response) => {
  request.resume();
  request.on('end', () => {
    const path = new URL(request.url ?? '/', 'http://service').pathname;
    asked.push(`${request.method} ${path}`);
    if (down) {
      request.socket.destroy();
      return;
    }
    const waiting = held.get(path);
    if (waiting) {
      waiting.push(response);
      return;
    }
    const answer = answers[path];
    send(
      response,
      (typeof answer === 'function' ? answer() : answer) ?? { status: 404, body: { error: 'INTROUVABLE' } },
    );
  });
});
await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
const baseUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

/** Holds the answers of `path`; the function returned answers them all and lets the next through. */
function hold(path: string): (answer: Answer) => void {
  held.set(path, []);
  return (answer) => {
    const waiting = held.get(path) ?? [];
    held.delete(path);
    for (const response of waiting) send(response, answer);
  };
}

// ---- the frame -----------------------------------------------------------------

const T0 = Date.UTC(2026, 3, 20, 8, 0, 0);

async function until(check: () => boolean | Promise<boolean>, what: string): Promise<void> {
  // `Date` is scripted; `performance` keeps real time.
  const end = performance.now() + 10_000;
  for (;;) {
    if (await check()) return;
    if (performance.now() > end) throw new Error(`still waiting for ${what}`);
    await new Promise((resolve) => realSetTimeout(resolve, 10));
  }
}

function memoryStorage(token: string | null) {
  const items = new Map<string, string>(token ? [[SESSION_KEY, token]] : []);
  return {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  } as Storage;
}

type Device = { backing: MemoryBacking; storage: Storage };
const newDevice = (token: string | null = 'jeton-a'): Device => ({
  backing: new MemoryBacking(),
  storage: memoryStorage(token),
});

const frames: FrameController[] = [];

/** A frame on `device`, with the web view's events in the test's hands. */
function frameOn(device: Device) {
  const core = createFrameCore({ baseUrl, storage: device.storage, backing: device.backing });
  // Every device session the core hands out, to check that none is left running.
  const opened: SessionHandle[] = [];
  const decide = core.decideStartup;
  core.decideStartup = async (onSession) => {
    const decision = await decide(onSession);
    if (decision.kind !== 'CONNEXION') opened.push(decision.session);
    return decision;
  };
  const startOnline = core.startOnline;
  core.startOnline = async (...args) => {
    const session = await startOnline(...args);
    opened.push(session);
    return session;
  };
  const listeners = { online: new Set<() => void>(), offline: new Set<() => void>(), visible: new Set<() => void>() };
  let online = true;
  const env: FrameEnvironment = {
    storage: device.storage,
    isOnline: () => online,
    now: () => Date.now(),
    listen(target, listener) {
      listeners[target].add(listener);
      return () => listeners[target].delete(listener);
    },
  };
  const frame = new FrameController(core, env, bareAreas);
  frames.push(frame);
  const emit = (event: 'online' | 'offline'): void => {
    online = event === 'online';
    for (const listener of listeners[event]) listener();
  };
  const running = () => [...new Set(opened)].filter((s) => !(s as OfflineSession).closed);
  return { frame, core, emit, running, screen: (): Screen => frame.getState().nav.screen };
}

/** A device that has already been online once, so that it knows its user and holds `me`. */
async function deviceKnownOnline(): Promise<Device> {
  const device = newDevice();
  const first = frameOn(device);
  await first.frame.start();
  expect(first.screen().name).toBe('accueil');
  first.frame.dispose();
  return device;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] });
  vi.setSystemTime(T0);
  answers = defaults();
  down = false;
  asked.length = 0;
});
afterEach(() => {
  for (const frame of frames.splice(0)) frame.dispose();
  held.clear();
  vi.useRealTimers();
});

const offlineSince = (screen: Screen) => (screen.name === 'accueil' ? screen.offlineSince : 'not home');

// ---- start-up ------------------------------------------------------------------

describe('start-up', () => {
  it('with an answer, loads the home and caches the identity in the device session', async () => {
    const device = newDevice();
    const { frame, screen, running } = frameOn(device);
    await frame.start();
    expect(screen()).toMatchObject({ name: 'accueil', me: { user: { id: OWNER } } });
    expect(offlineSince(screen())).toBeUndefined();
    expect(frame.getState().identity?.user.id).toBe(OWNER);
    expect(running()).toHaveLength(1);
    expect(await (await device.backing.openRaw(OWNER)).cache.get('me')).toMatchObject({ fetchedAt: T0 });
  });

  it('a refused token shows sign-in, drops the token and opens no session', async () => {
    answers['/me'] = { status: 401, body: { error: 'SESSION_EXPIREE' } };
    const device = newDevice();
    const { frame, screen, running } = frameOn(device);
    await frame.start();
    expect(screen().name).toBe('connexion');
    expect(device.storage.getItem(SESSION_KEY)).toBeNull();
    expect(running()).toEqual([]);
  });

  it('without network, a known user works offline on the cached identity, and the 15 s check brings the home back', async () => {
    const device = await deviceKnownOnline();
    vi.setSystemTime(T0 + 60_000);
    down = true;
    const { frame, screen } = frameOn(device);
    await frame.start();
    expect(screen()).toMatchObject({ name: 'accueil', offlineSince: T0, actionsToApprove: 0 });
    expect(frame.offline).toBe(true);

    down = false;
    asked.length = 0;
    await vi.advanceTimersByTimeAsync(OFFLINE_CHECK_MS);
    await until(() => offlineSince(screen()) === undefined, 'the online home');
    expect(frame.getState().offlineSince).toBeNull();
    expect(asked.filter((a) => a === 'GET /me').length).toBeGreaterThanOrEqual(2);
  });

  it('without network and without a cached identity, shows sign-in and closes the session it opened', async () => {
    const device = await deviceKnownOnline();
    await (await device.backing.openRaw(OWNER)).cache.clear();
    down = true;
    const { frame, screen, running } = frameOn(device);
    await frame.start();
    expect(screen().name).toBe('connexion');
    expect(frame.getState().session).toBeNull();
    expect(running()).toEqual([]);
  });
});

// ---- home loading -------------------------------------------------------------

describe('home loading', () => {
  it.each<[string, Record<string, Answer>, Partial<Record<string, unknown>>]>([
    ['an owner whose setup is done goes home', {}, { name: 'accueil' }],
    [
      'an owner whose setup is not done goes to the journey',
      { '/onboarding': { status: 200, body: onboarding('IDENTITY') } },
      { name: 'parcours' },
    ],
    [
      'a field worker goes to the field screens',
      { '/me': { status: 200, body: workerMe() } },
      { name: 'terrain', autoOpen: true },
    ],
    // Every owner has an onboarding state: a 404 is a failure like any other.
    [
      'a missing onboarding state shows sign-in',
      { '/onboarding': { status: 404, body: { error: 'INTROUVABLE' } } },
      { name: 'connexion' },
    ],
    [
      'a failing onboarding state shows sign-in',
      { '/onboarding': { status: 500, body: { error: 'ERREUR' } } },
      { name: 'connexion' },
    ],
  ])('%s', async (_label, given, expected) => {
    Object.assign(answers, given);
    const { frame, screen, running } = frameOn(newDevice());
    await frame.start();
    expect(screen()).toMatchObject(expected);
    // Sign-in shown this way leaves no device session running behind it.
    if (expected.name === 'connexion') {
      expect(running()).toEqual([]);
      expect(frame.getState().identity).toBeNull();
    }
  });

  it('losing the network while it runs starts offline on the identity of the last successful reading', async () => {
    const device = newDevice();
    const { frame, screen } = frameOn(device);
    await frame.start();
    const later = T0 + 3_600_000;
    vi.setSystemTime(later);
    await frame.loadHome();
    expect(offlineSince(screen())).toBeUndefined();

    vi.setSystemTime(later + 600_000);
    down = true;
    await frame.loadHome();
    expect(screen()).toMatchObject({ name: 'accueil', offlineSince: later });
    expect(frame.getState().offlineSince).toBe(later);
  });

  it('losing the network with no cached identity shows sign-in and closes the session', async () => {
    const device = newDevice();
    const { frame, screen, running } = frameOn(device);
    await frame.start();
    await (await device.backing.openRaw(OWNER)).cache.clear();
    down = true;
    await frame.loadHome();
    expect(screen().name).toBe('connexion');
    expect(running()).toEqual([]);
  });

  it('a 401 while it runs ends the session: sign-in, token gone, device data locked', async () => {
    const device = newDevice();
    const { frame, screen, running } = frameOn(device);
    await frame.start();
    answers['/onboarding'] = { status: 401, body: { error: 'SESSION_EXPIREE' } };
    await frame.loadHome();
    expect(screen().name).toBe('connexion');
    expect(device.storage.getItem(SESSION_KEY)).toBeNull();
    expect((await device.backing.getScope(OWNER))?.lockedAt).not.toBeNull();
    expect(await device.backing.getCurrent()).toBeNull();
    expect(running()).toEqual([]);
  });

  it('a failure after the user moved elsewhere is a notice, and the user stays', async () => {
    const { frame, core, screen, running } = frameOn(newDevice());
    await frame.start();
    const release = hold('/onboarding');
    const loading = frame.loadHome();
    await until(() => asked.filter((a) => a === 'GET /onboarding').length === 2, 'the second onboarding request');
    frame.go({ name: 'reglages' });
    release({ status: 500, body: { error: 'ERREUR' } });
    await loading;
    expect(screen().name).toBe('reglages');
    expect(frame.getState().notice).toEqual({
      tone: 'warning',
      text: core.errorMessage(new ApiError({ status: 500, code: 'ERREUR' })),
    });
    expect(running()).toHaveLength(1);
  });
});

// ---- offline mode --------------------------------------------------------------

describe('offline mode', () => {
  it('follows the device losing and finding the network on the online home', async () => {
    const { frame, emit } = frameOn(newDevice());
    await frame.start();
    expect(frame.offline).toBe(false);
    emit('offline');
    expect(frame.offline).toBe(true);
    emit('online');
    expect(frame.offline).toBe(false);
  });

  it('the device coming back online on the offline home loads the home', async () => {
    const device = await deviceKnownOnline();
    down = true;
    const { frame, screen, emit } = frameOn(device);
    await frame.start();
    emit('offline');
    expect(frame.offline).toBe(true);
    down = false;
    emit('online');
    await until(() => offlineSince(screen()) === undefined, 'the online home');
    expect(frame.getState().offlineSince).toBeNull();
  });
});

// ---- sign-out ------------------------------------------------------------------

describe('sign-out', () => {
  it('with nothing unsent, signs out at once and erases the user’s device data', async () => {
    const device = newDevice();
    const { frame, screen, running } = frameOn(device);
    await frame.start();
    await frame.signOut();
    expect(screen().name).toBe('connexion');
    expect(asked).toContain('POST /auth/logout');
    expect(device.storage.getItem(SESSION_KEY)).toBeNull();
    expect(await device.backing.listScopes()).toEqual([]);
    expect(await device.backing.getCurrent()).toBeNull();
    expect(running()).toEqual([]);
  });

  it('with unsent work, warns with the count and the screen to come back to; going on erases it', async () => {
    const device = newDevice();
    const { frame, screen } = frameOn(device);
    await frame.start();
    const store = (frame.getState().session as OfflineSession).store;
    await store.drafts.put(draft('d-1'));
    await store.drafts.put(draft('d-2', { dirty: false, state: 'PAS_ENREGISTRE' }));
    await store.drafts.put(draft('d-3', { dirty: false, state: 'SYNCHRONISE' }));
    frame.go({ name: 'reglages' });
    await frame.signOut();
    expect(screen()).toEqual({ name: 'deconnexion', pending: 2, back: { name: 'reglages' } });
    expect(asked).not.toContain('POST /auth/logout');
    // Asked again from the warning, the way back stays the first screen.
    await frame.signOut();
    expect(screen()).toEqual({ name: 'deconnexion', pending: 2, back: { name: 'reglages' } });

    await frame.signOutNow();
    expect(screen().name).toBe('connexion');
    expect(await (await device.backing.openRaw(OWNER)).drafts.list()).toEqual([]);
  });
});
