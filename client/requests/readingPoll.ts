// The sheet's reading poll: while the service reads a request, read it again 3 seconds after each
// answer, at most 20 times; one timer at a time; a failed read, a settled reading state or
// leaving the screen ends it. Starting again (after "Lire avec l'assistant") counts from zero.
import type { ClientRequest } from '../core';
import { isBeingRead } from './requestView';

export const POLL_DELAY_MS = 3000;
export const POLL_MAX_READS = 20;

export type ReadingPollSteps = {
  read: () => Promise<ClientRequest>;
  /** An answer of a poll's read; dropped once the poll is stopped. */
  answered: (request: ClientRequest) => void;
  failed: (error: unknown) => void;
};

export class ReadingPoll {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private reads = 0;
  private generation = 0;

  constructor(private readonly steps: ReadingPollSteps) {}

  /** Follows a request just shown: polls when it is being read, from a fresh count. */
  start(request: Pick<ClientRequest, 'readingState'>): void {
    this.stop();
    this.reads = 0;
    this.schedule(request);
  }

  stop(): void {
    this.generation += 1;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private schedule(request: Pick<ClientRequest, 'readingState'>): void {
    if (!isBeingRead(request) || this.reads >= POLL_MAX_READS) return;
    const generation = this.generation;
    this.timer = setTimeout(() => {
      this.timer = null;
      this.reads += 1;
      this.steps.read().then(
        (answer) => {
          if (generation !== this.generation) return;
          this.steps.answered(answer);
          this.schedule(answer);
        },
        (error: unknown) => {
          if (generation !== this.generation) return;
          this.steps.failed(error);
        },
      );
    }, POLL_DELAY_MS);
  }
}
