// The frame's wiring to the interface core: the one place that knows how the core's
// session, store and transport are put together for the frame.
import {
  ApiClient,
  countUnsentWork,
  decideStartup,
  DeviceBacking,
  endSignIn,
  errorMessage,
  formatInstantTime,
  isEmail,
  logOutAndWipe,
  missionWords,
  startOnline,
  warmCache,
  type OfflineSession,
  type StoreBacking,
} from '../core';
import type { Identity, TradePack } from './identity';
import type { FrameCore, SessionHandle } from './ports';

export const isEmailAddress = (text: string): boolean => isEmail(text);
export const missionsListTitle = (pack: TradePack): string => missionWords(pack).listTitle;

/** `HH:MM` of a device instant in the organisation's time zone. */
export function formatClockTime(ms: number, timeZone: string | undefined): string {
  return formatInstantTime(new Date(ms).toISOString(), timeZone);
}

export type FrameCoreSettings = {
  baseUrl: string;
  storage?: Storage;
  backing?: StoreBacking;
};

export function createFrameCore(settings: FrameCoreSettings): FrameCore {
  const storage = settings.storage ?? localStorage;
  const api = new ApiClient({ baseUrl: settings.baseUrl, storage });
  const backing = settings.backing ?? new DeviceBacking();
  const asSession = (s: SessionHandle) => s as OfflineSession;
  const flush = (storage as { flush?: () => void }).flush;

  return {
    api,
    decideStartup: (onSession) => decideStartup(backing, api, onSession, Date.now()),
    startOnline: (me, onSession, open) =>
      startOnline(backing, api, onSession, me, open ? asSession(open) : null, Date.now()),
    async cachedIdentity(session) {
      const entry = await asSession(session).store.cache.get<Identity>('me');
      return entry ? { me: entry.value, fetchedAt: entry.fetchedAt } : null;
    },
    warmCache: (session, me) => warmCache(asSession(session), me),
    countUnsent: (session) => countUnsentWork(asSession(session).store),
    endSignIn: async (session, userId) => {
      if (userId) await endSignIn(backing, session ? asSession(session) : null, userId);
      else session?.close();
    },
    logOutAndWipe: (session) => logOutAndWipe(backing, api, session ? asSession(session) : null),
    errorMessage: (error, context) => errorMessage(error, context ?? 'general'),
    flushStorage: flush ? () => flush.call(storage) : undefined,
    persistStorage: () => navigator.storage?.persist?.() ?? Promise.resolve(false),
  };
}
