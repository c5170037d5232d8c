import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ClientRequest } from '../core';
import { POLL_DELAY_MS, POLL_MAX_READS, ReadingPoll } from './readingPoll';

type State = ClientRequest['readingState'];
const answer = (readingState: State) => ({ readingState }) as ClientRequest;

describe('the reading poll', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function poll(states: (State | Error)[]) {
    const read = vi.fn(async () => {
      const next = states.shift() ?? 'EN_COURS';
      if (next instanceof Error) throw next;
      return answer(next);
    });
    const answered = vi.fn();
    const failed = vi.fn();
    return { poll: new ReadingPoll({ read, answered, failed }), read, answered, failed };
  }

  it('reads 3 seconds after each answer until the reading settles', async () => {
    const p = poll(['EN_COURS', 'LUE']);
    p.poll.start(answer('A_LIRE'));
    await vi.advanceTimersByTimeAsync(POLL_DELAY_MS - 1);
    expect(p.read).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(p.read).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(POLL_DELAY_MS);
    expect(p.answered).toHaveBeenLastCalledWith(answer('LUE'));
    await vi.advanceTimersByTimeAsync(POLL_DELAY_MS * 5);
    expect(p.read).toHaveBeenCalledTimes(2);
  });

  it('stops at the twentieth read, and starting again counts afresh with one timer', async () => {
    const p = poll([]);
    p.poll.start(answer('EN_COURS'));
    await vi.advanceTimersByTimeAsync(POLL_DELAY_MS * (POLL_MAX_READS + 5));
    expect(p.read).toHaveBeenCalledTimes(POLL_MAX_READS);
    p.poll.start(answer('EN_COURS'));
    p.poll.start(answer('EN_COURS'));
    await vi.advanceTimersByTimeAsync(POLL_DELAY_MS);
    expect(p.read).toHaveBeenCalledTimes(POLL_MAX_READS + 1);
  });

  it('ends on a failed read, on leaving, and never starts for a settled request', async () => {
    const failing = poll([new Error('réseau')]);
    failing.poll.start(answer('A_LIRE'));
    await vi.advanceTimersByTimeAsync(POLL_DELAY_MS * 4);
    expect(failing.read).toHaveBeenCalledTimes(1);
    expect(failing.failed).toHaveBeenCalledTimes(1);

    const left = poll([]);
    left.poll.start(answer('A_LIRE'));
    left.poll.stop();
    await vi.advanceTimersByTimeAsync(POLL_DELAY_MS * 4);
    expect(left.read).not.toHaveBeenCalled();

    const settled = poll([]);
    settled.poll.start(answer('A_LIRE_VOUS_MEME'));
    await vi.advanceTimersByTimeAsync(POLL_DELAY_MS * 4);
    expect(settled.read).not.toHaveBeenCalled();
  });

  it('drops an answer that arrives after leaving', async () => {
    let resolve: (value: ClientRequest) => void = () => undefined;
    const read = vi.fn(() => new Promise<ClientRequest>((r) => (resolve = r)));
    const answered = vi.fn();
    const p = new ReadingPoll({ read, answered, failed: vi.fn() });
    p.start(answer('EN_COURS'));
    await vi.advanceTimersByTimeAsync(POLL_DELAY_MS);
    p.stop();
    resolve(answer('LUE'));
    await vi.advanceTimersByTimeAsync(0);
    expect(answered).not.toHaveBeenCalled();
  });
});
