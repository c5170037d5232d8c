// Runs operations one after the other per key, so that read-modify-write
// sequences on one record never interleave. A failure goes to its own caller
// only; the next operation on the key starts regardless.
export class KeyedQueue {
  private readonly tails = new Map<string, Promise<void>>();

  run<T>(key: string, operation: () => Promise<T>): Promise<T> {
    const previous = this.tails.get(key) ?? Promise.resolve();
    const result = previous.then(operation);
    const tail = result.then(ignore, ignore);
    this.tails.set(key, tail);
    void tail.then(() => {
      if (this.tails.get(key) === tail) this.tails.delete(key);
    });
    return result;
  }

  /** Number of keys with operations queued or running. */
  get size(): number {
    return this.tails.size;
  }
}

function ignore(): void {}
