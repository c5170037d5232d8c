// What the frame reads of the web view: storage, the online flag, the clock and the
// events that wake it up.

export type FrameEnvironment = {
  storage: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'> | null;
  isOnline(): boolean;
  now(): number;
  /** Adds a listener of window/document events; returns its removal. */
  listen(target: 'online' | 'offline' | 'visible', listener: () => void): () => void;
};

export function browserEnvironment(): FrameEnvironment {
  return {
    storage: typeof localStorage === 'undefined' ? null : localStorage,
    isOnline: () => typeof navigator === 'undefined' || navigator.onLine !== false,
    now: () => Date.now(),
    listen(target, listener) {
      if (target === 'visible') {
        const onChange = () => {
          if (document.visibilityState === 'visible') listener();
        };
        document.addEventListener('visibilitychange', onChange);
        return () => document.removeEventListener('visibilitychange', onChange);
      }
      window.addEventListener(target, listener);
      return () => window.removeEventListener(target, listener);
    },
  };
}
