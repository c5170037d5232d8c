type LockManagerLike = {
  request<T>(name: string, options: { mode: 'exclusive' }, task: () => Promise<T>): Promise<T>;
};

const platformLocks = (): LockManagerLike | undefined =>
  (globalThis as { navigator?: { locks?: LockManagerLike } }).navigator?.locks;

/** Runs the task under the platform's exclusive cross-window lock when there is one. */
export function withCrossWindowLock<T>(name: string, task: () => Promise<T>): Promise<T> {
  const locks = platformLocks();
  return locks ? locks.request(name, { mode: 'exclusive' }, task) : task();
}
