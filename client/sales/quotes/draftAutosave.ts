import { draftStatusText, saveDraftLocally, StoreFullError, type LocalStore, type QuoteDraft } from '../../core';
import type { BuiltInput, QuoteInput } from './quoteInput';
import { QUOTE_TEXTS, type SaveState } from './quoteTexts';

// The quote editor's automatic saving: every change is stored on the device
// after 800 ms of quiet, one save after the other, then the synchronisation
// engine replays it and the save state is read back from the device store.
// The machine outlives the editor's component, so a save started by leaving
// the editor still ends.

export const AUTOSAVE_QUIET_MS = 800;

export type AutosaveView = {
  state: SaveState;
  /** The device draft's status text, as the engine left it. */
  draftStatus: string | null;
  /** The editor's own message (a store failure). */
  message: string | null;
  quoteId: string | null;
  localDraftId: string;
};

export type AutosaveDeps = {
  store: LocalStore;
  engine: { run(): Promise<void> };
  notify(): void;
  now(): number;
  /** The input as the editor holds it right now. */
  build(): BuiltInput;
  onView(view: AutosaveView): void;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
};

export type AutosaveStart = {
  localDraftId: string;
  quoteId: string | null;
  baseEditedAt: string | null;
  saveState: SaveState;
  /** The draft already exists on the device (the editor was opened on it). */
  onDevice: boolean;
  draftStatus: string | null;
};

export class DraftAutosave {
  private timer: unknown = null;
  private chain: Promise<boolean> = Promise.resolve(true);
  // Device writes, one after the other: a write never waits for a pass of the engine.
  private writing: Promise<boolean> = Promise.resolve(true);
  private changed = false;
  // Set by the first change and never cleared: from then on the editor holds the newest version.
  private edited = false;
  private stopped = false;
  private onDevice: boolean;
  private baseEditedAt: string | null;
  private view: AutosaveView;
  private readonly setTimer: (run: () => void, ms: number) => unknown;
  private readonly clearTimer: (handle: unknown) => void;

  constructor(
    private readonly deps: AutosaveDeps,
    start: AutosaveStart,
  ) {
    this.onDevice = start.onDevice;
    this.baseEditedAt = start.baseEditedAt;
    this.view = {
      state: start.saveState,
      draftStatus: start.draftStatus,
      message: null,
      quoteId: start.quoteId,
      localDraftId: start.localDraftId,
    };
    this.setTimer = deps.setTimer ?? ((run, ms) => setTimeout(run, ms));
    this.clearTimer = deps.clearTimer ?? ((handle) => clearTimeout(handle as ReturnType<typeof setTimeout>));
  }

  get current(): AutosaveView {
    return this.view;
  }

  get isChanged(): boolean {
    return this.changed;
  }

  /** A change by the user: a save starts after 800 ms without another one. */
  change(): void {
    if (this.stopped) return;
    this.changed = true;
    this.edited = true;
    this.cancelTimer();
    this.timer = this.setTimer(() => {
      this.timer = null;
      void this.enqueue(false);
    }, AUTOSAVE_QUIET_MS);
  }

  /** Leaving the editor by any road: a change still waiting for its quiet time is saved at once. */
  flush(): Promise<boolean> {
    if (this.stopped || !this.changed) return this.chain;
    this.cancelTimer();
    return this.enqueue(false);
  }

  /**
   * The program closes: the change still waiting is written to the device now, without
   * waiting for a pass of the engine under way (the next start sends it). Resolves once
   * the device holds the latest edit.
   */
  async writeNow(): Promise<void> {
    if (this.stopped || !this.changed) {
      await this.writing;
      return;
    }
    this.cancelTimer();
    const built = this.deps.build();
    if (!built.ok) return;
    this.changed = false;
    const written = this.write(built.input);
    this.chain = this.chain.then(async () => (await written) && this.sync());
    await written;
  }

  /** "Voir et signer": saves unless the latest edit is already on the service. */
  async forSigning(): Promise<boolean> {
    if (this.changed || this.view.state !== 'saved') {
      this.cancelTimer();
      return this.enqueue(true);
    }
    await this.chain;
    return true;
  }

  /** The back button: saves what is not stored yet, else waits for the save under way. */
  forLeaving(): Promise<boolean> {
    if (this.changed || this.view.state === 'incomplete' || this.view.state === 'error') {
      this.cancelTimer();
      return this.enqueue(true);
    }
    return this.chain;
  }

  /** After a pass run outside the editor (on opening it): reads the draft's state back. */
  refresh(): Promise<boolean> {
    const next = this.chain.then(async () => {
      await this.deps.engine.run().catch(() => undefined);
      return this.stopped ? false : this.readBack();
    });
    this.chain = next;
    return next;
  }

  /**
   * The engine saved or refused the draft outside the editor (a pass of its own, the
   * network back): the state is read again, unless a change still waits for its save.
   */
  storeChanged(): void {
    if (this.stopped || this.changed || !this.onDevice) return;
    this.chain = this.chain.then(() => (this.stopped || this.changed ? this.view.state === 'saved' : this.readBack()));
  }

  /**
   * Deleting the draft: the waiting change is dropped and no save starts any
   * more; resolves once the save under way has ended.
   */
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

  /** The draft as the device holds it now, following a conflict copy that replaced it. */
  async currentDraft(): Promise<QuoteDraft | null> {
    return (await this.deps.store.drafts.get(this.view.localDraftId)) ?? (await this.newestCopy());
  }

  /**
   * The device's version of the draft when it is later than the one the editor opened on (saved
   * by an earlier editor, or its conflict copy), for the editor to show instead. Once the owner
   * has edited here the answer is null, whenever the reading ends: what he typed is newer, even
   * while its save runs and no change is waiting.
   */
  async laterOnDevice(opened: Pick<QuoteDraft, 'localDraftId' | 'editedAtLocal'> | null): Promise<QuoteDraft | null> {
    const stored = await this.currentDraft();
    if (!stored || this.edited) return null;
    const later = opened
      ? stored.localDraftId !== opened.localDraftId || stored.editedAtLocal > opened.editedAtLocal
      : stored.dirty;
    return later ? stored : null;
  }

  private cancelTimer(): void {
    if (this.timer !== null) this.clearTimer(this.timer);
    this.timer = null;
  }

  private set(change: Partial<AutosaveView>): void {
    this.view = { ...this.view, ...change };
    this.deps.onView(this.view);
  }

  private enqueue(force: boolean): Promise<boolean> {
    const next = this.chain.then(() => this.save(force));
    this.chain = next;
    return next;
  }

  private async save(force: boolean): Promise<boolean> {
    if (this.stopped) return false;
    if (!force && !this.changed) return this.view.state === 'saved';
    const built = this.deps.build();
    if (!built.ok) {
      this.set({ state: 'incomplete' });
      return false;
    }
    this.changed = false;
    return (await this.write(built.input)) && this.sync();
  }

  /** Stores the input on the device, after the write under way if there is one. */
  private write(input: QuoteInput): Promise<boolean> {
    const next = this.writing.then(() => this.writeDraft(input));
    this.writing = next;
    return next;
  }

  private async writeDraft(input: QuoteInput): Promise<boolean> {
    this.set({ state: 'saving' });
    try {
      // A pass outside the editor may have replaced the draft by a conflict copy: the edit goes to the copy.
      await this.followCopy();
      await saveDraftLocally(
        this.deps.store,
        {
          localDraftId: this.view.localDraftId,
          quoteId: this.view.quoteId,
          input,
          baseEditedAt: this.baseEditedAt,
        },
        this.deps.now(),
      );
      this.onDevice = true;
      return true;
    } catch (error) {
      this.set({
        state: 'error',
        message: error instanceof StoreFullError ? QUOTE_TEXTS.storeFull : QUOTE_TEXTS.notKept,
      });
      return false;
    }
  }

  /** After a write: the engine replays the draft, and its state is read back. */
  private async sync(): Promise<boolean> {
    this.deps.notify();
    await this.deps.engine.run().catch(() => undefined);
    const after = await this.deps.store.drafts.get(this.view.localDraftId).catch(() => null);
    if (after && after.state === 'A_SYNCHRONISER' && after.attempts === 0) {
      await this.deps.engine.run().catch(() => undefined);
    }
    return this.readBack();
  }

  private async newestCopy(): Promise<QuoteDraft | null> {
    // A copy names its quote, or the draft itself when the quote's id never reached the device.
    const { quoteId, localDraftId } = this.view;
    const copies = (await this.deps.store.drafts.list()).filter(
      (d) => d.copyOf !== null && (d.copyOf === quoteId || d.copyOf === localDraftId),
    );
    copies.sort((a, b) => b.editedAtLocal - a.editedAtLocal);
    return copies[0] ?? null;
  }

  private adopt(draft: QuoteDraft): void {
    this.baseEditedAt = draft.baseEditedAt;
    this.set({ localDraftId: draft.localDraftId, quoteId: draft.quoteId });
  }

  private async followCopy(): Promise<void> {
    if (!this.onDevice || (await this.deps.store.drafts.get(this.view.localDraftId))) return;
    const copy = await this.newestCopy();
    if (copy) this.adopt(copy);
  }

  private async readBack(): Promise<boolean> {
    let draft = await this.deps.store.drafts.get(this.view.localDraftId).catch(() => null);
    if (!draft) {
      draft = await this.newestCopy().catch(() => null);
      if (!draft) {
        this.set({ state: 'error' });
        return false;
      }
    }
    this.adopt(draft);
    const draftStatus = draftStatusText(draft);
    if (draft.state === 'PAS_ENREGISTRE') {
      this.set({ state: 'error', draftStatus });
      return false;
    }
    if (draft.state === 'SYNCHRONISE' && !draft.dirty) {
      const state = this.view.state === 'saving' || this.view.state === 'local' ? 'saved' : this.view.state;
      this.set({ state, draftStatus, message: null });
      return true;
    }
    this.set({ state: 'local', draftStatus });
    return false;
  }
}
