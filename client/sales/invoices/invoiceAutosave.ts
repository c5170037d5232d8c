// The invoice editor's automatic saving. Invoice drafts live on the service only: 800 ms after
// the last change the draft is sent, one save after the other, and the status line follows.
// The machine outlives the editor's component, so a save started by leaving still ends.

export const INVOICE_AUTOSAVE_QUIET_MS = 800;

export type InvoiceSaveState = 'saved' | 'saving' | 'incomplete' | 'error';

export type InvoiceAutosaveView = { state: InvoiceSaveState; message: string | null };

export type InvoiceAutosaveDeps<Input> = {
  /** The input as the editor holds it now, or none while a line is not valid. */
  build(): { ok: true; input: Input } | { ok: false };
  save(input: Input): Promise<unknown>;
  /** The sentence of a failed save. */
  failureText(error: unknown): string;
  onView(view: InvoiceAutosaveView): void;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
};

export class InvoiceAutosave<Input> {
  private timer: unknown = null;
  private chain: Promise<boolean> = Promise.resolve(true);
  private changed = false;
  private stopped = false;
  private view: InvoiceAutosaveView = { state: 'saved', message: null };
  private readonly setTimer: (run: () => void, ms: number) => unknown;
  private readonly clearTimer: (handle: unknown) => void;

  constructor(private readonly deps: InvoiceAutosaveDeps<Input>) {
    this.setTimer = deps.setTimer ?? ((run, ms) => setTimeout(run, ms));
    this.clearTimer = deps.clearTimer ?? ((handle) => clearTimeout(handle as ReturnType<typeof setTimeout>));
  }

  get current(): InvoiceAutosaveView {
    return this.view;
  }

  /** A change by the owner: a save starts 800 ms after the last one. */
  change(): void {
    if (this.stopped) return;
    this.changed = true;
    this.cancelTimer();
    this.timer = this.setTimer(() => {
      this.timer = null;
      void this.enqueue();
    }, INVOICE_AUTOSAVE_QUIET_MS);
  }

  /**
   * "Voir et émettre" and the way back: saves now when something is not on the service yet,
   * else waits for the save under way. True once the latest edit is saved.
   */
  saveNow(): Promise<boolean> {
    if (this.stopped) return Promise.resolve(false);
    // A failed or incomplete save leaves the draft changed; one under way is waited for, not sent twice.
    if (this.changed) {
      this.cancelTimer();
      return this.enqueue();
    }
    return this.chain;
  }

  /** Leaving the editor by another road: a change still waiting for its quiet time is sent at once. */
  flush(): Promise<boolean> {
    if (this.stopped || !this.changed) return this.chain;
    this.cancelTimer();
    return this.enqueue();
  }

  /** Deleting the draft: the waiting change is dropped, no save starts any more, and the one under way ends first. */
  async stop(): Promise<void> {
    this.stopped = true;
    this.changed = false;
    this.cancelTimer();
    await this.chain;
  }

  /** A deletion that failed: the draft stays, and so does its saving. */
  resume(): void {
    this.stopped = false;
  }

  private cancelTimer(): void {
    if (this.timer !== null) this.clearTimer(this.timer);
    this.timer = null;
  }

  private set(view: InvoiceAutosaveView): void {
    this.view = view;
    this.deps.onView(view);
  }

  private enqueue(): Promise<boolean> {
    const next = this.chain.then(() => this.save());
    this.chain = next;
    return next;
  }

  private async save(): Promise<boolean> {
    if (this.stopped) return false;
    if (!this.changed) return this.view.state === 'saved';
    const built = this.deps.build();
    if (!built.ok) {
      this.set({ state: 'incomplete', message: this.view.message });
      return false;
    }
    this.changed = false;
    this.set({ state: 'saving', message: this.view.message });
    try {
      await this.deps.save(built.input);
    } catch (error) {
      // Kept as changed: the next save or press sends it again.
      this.changed = true;
      this.set({ state: 'error', message: this.deps.failureText(error) });
      return false;
    }
    // A change made while this save ran is sent by its own timer.
    this.set({ state: this.changed ? 'saving' : 'saved', message: null });
    return !this.changed;
  }
}
