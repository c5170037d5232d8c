// The frame's list of deferred operations: irreversible local operations held for
// their grace period, service-side actions awaited while they can still be
// cancelled, the operations running after their deadline, and the follow-up
// readings after an e-mail left. Screens schedule through it; the UndoBar renders
// its snapshot. Everything runs on the interface's one thread.
import { errorMessage, isApiError, type ErrorContext, type Invoice, type SignedQuote } from '../../core';
import type { Screen } from '../screens';
import type { Tone } from '../../ui';
import { awaitedLabel, subjectOf, type AwaitedAction } from './awaited';
import { GRACE_MS, TICK_MS, monotonicNow } from './countdown';
import { isEmail, refreshDelays, SENDING_READINGS, sendingState, type SendingState } from './followUp';
import {
  APPROVED_CANCELLED,
  CANCEL_FAILED,
  DEFAULT_LABEL,
  EMAIL_CANCELLED,
  LOCAL_CANCELLED,
  ON_ITS_WAY,
  RECEIVED_CANCELLED,
  SENT,
  TOO_LATE,
} from './texts';

/** One entry of the strip. `deadline` is on the monotonic clock of the operations. */
export type ScheduledChange = { readonly id: string; readonly deadline: number; readonly label: string };

export type LocalOperation = {
  id: string;
  label?: string;
  /** The call made when the grace period ends. It shows its own success notice. */
  run(): Promise<void>;
  /** Context of the notice shown when `run` fails without handling the failure itself. */
  failureContext?: ErrorContext;
};

export type DeferredApi = {
  /** The action as the service holds it: how an approved e-mail's sending ended. */
  action(actionId: string): Promise<unknown>;
  cancelAction(actionId: string): Promise<unknown>;
  rejectAction(actionId: string): Promise<unknown>;
  quote?(quoteId: string): Promise<SignedQuote>;
  invoice?(invoiceId: string): Promise<Invoice>;
  cancelReceivedStatus?(receivedId: string): Promise<unknown>;
};

export type DeferredPorts = {
  api: DeferredApi;
  notify(text: string, tone: Tone): void;
  bumpRefresh(): void;
  currentScreen(): Screen;
  /** Replaces the current record without a move (a page taking fresh data). */
  replaceScreen(update: (current: Screen) => Screen): void;
  go(screen: Screen): void;
  /** Monotonic milliseconds; `performance.now` unless a test gives another. */
  now?(): number;
};

export type DeferredSnapshot = {
  readonly entries: readonly ScheduledChange[];
  /** The clock at the last tick, for the countdowns. */
  readonly now: number;
  readonly running: ReadonlySet<string>;
};

type Timer = ReturnType<typeof setTimeout>;

export class DeferredOperations {
  private entries: ScheduledChange[] = [];
  private readonly local = new Map<string, LocalOperation>();
  private readonly awaited = new Map<string, AwaitedAction>();
  /** E-mails past their cancel window that the service has not yet said sent or failed. */
  private readonly onTheirWay = new Map<string, AwaitedAction>();
  private readonly running = new Set<string>();
  private readonly followUps = new Set<Timer>();
  private readonly listeners = new Set<() => void>();
  private ticker: ReturnType<typeof setInterval> | null = null;
  private readonly now: () => number;
  private snap: DeferredSnapshot;

  constructor(private readonly ports: DeferredPorts) {
    this.now = ports.now ?? monotonicNow;
    this.snap = { entries: [], now: this.now(), running: new Set() };
  }

  // ---- for React ----------------------------------------------------------

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  snapshot = (): DeferredSnapshot => this.snap;

  private changed(): void {
    this.snap = { entries: [...this.entries], now: this.now(), running: new Set(this.running) };
    this.syncTicker();
    for (const l of this.listeners) l();
  }

  // ---- scheduling -----------------------------------------------------------

  /** Holds a local operation for the grace period; it runs at the deadline unless cancelled. */
  scheduleLocal(operation: LocalOperation): void {
    this.add(operation.id, operation.label ?? DEFAULT_LABEL);
    this.local.set(operation.id, operation);
    this.changed();
  }

  /** Shows an action the service already holds (approved, or a status request) with its cancel button. */
  awaitAction(actionId: string, awaited: AwaitedAction, label: string = awaitedLabel(awaited)): void {
    this.add(actionId, label);
    this.awaited.set(actionId, awaited);
    this.changed();
  }

  private add(id: string, label: string): void {
    // Screens never schedule the same operation twice; should one try, the first keeps its place.
    if (this.isPending(id)) throw new Error(`deferred operation ${id} already pending`);
    this.entries.push({ id, label, deadline: this.now() + GRACE_MS });
  }

  // ---- queries --------------------------------------------------------------

  /** Whether an operation is waiting for its deadline or running. */
  isPending(id: string): boolean {
    return this.entries.some((e) => e.id === id) || this.running.has(id);
  }

  /** Identifiers scheduled or running under a prefix, for the lines that show a pending mark. */
  idsUnder(prefix: string): string[] {
    const waiting = this.entries.map((e) => e.id);
    return [...new Set([...waiting, ...this.running])].filter((id) => id.startsWith(prefix));
  }

  /** Whether an e-mail of that quote, invoice, document or folder is awaited, or on its way. */
  isSending(type: 'quote' | 'invoice' | 'document' | 'folder', objectId: string): boolean {
    for (const awaited of [...this.awaited.values(), ...this.onTheirWay.values()]) {
      const subject = subjectOf(awaited);
      if (subject && subject.type === type && subject.id === objectId) return true;
    }
    return false;
  }

  /** Local operations that would be lost if the window closed now. */
  hasWaitingLocal(): boolean {
    return this.local.size > 0;
  }

  // ---- the clock --------------------------------------------------------------

  private syncTicker(): void {
    if (this.entries.length > 0 && !this.ticker) this.ticker = setInterval(() => this.tick(), TICK_MS);
    else if (this.entries.length === 0 && this.ticker) {
      clearInterval(this.ticker);
      this.ticker = null;
    }
  }

  /** Reads the clock; hands every entry whose deadline is reached to its elapse, once. */
  tick(): void {
    const now = this.now();
    const due = this.entries.filter((e) => e.deadline <= now);
    // Removed before anything runs, so no later tick can see them again.
    this.entries = this.entries.filter((e) => e.deadline > now);
    for (const entry of due) this.elapse(entry.id);
    this.changed();
  }

  private elapse(id: string): void {
    const operation = this.local.get(id);
    if (operation) {
      this.local.delete(id);
      void this.runLocal(operation);
      return;
    }
    const awaited = this.awaited.get(id);
    if (!awaited) return;
    this.awaited.delete(id);
    for (const delay of refreshDelays(awaited)) this.later(delay, () => this.ports.bumpRefresh());
    if (isEmail(awaited)) {
      // The service sends a few seconds after the cancel window, and may fail: its word decides.
      this.ports.notify(ON_ITS_WAY, 'info');
      this.followSending(id, awaited);
    } else {
      this.ports.notify(SENT, 'ok');
    }
    this.ports.bumpRefresh();
  }

  private async runLocal(operation: LocalOperation): Promise<void> {
    this.running.add(operation.id);
    this.changed();
    try {
      await operation.run();
    } catch (error) {
      this.ports.notify(errorMessage(error, operation.failureContext ?? 'general'), 'info');
    } finally {
      this.running.delete(operation.id);
      this.changed();
      this.ports.bumpRefresh();
    }
  }

  // ---- after an e-mail was handed over ------------------------------------------

  /**
   * Reads the action after each delay until the service says the e-mail left ("Envoyé.") or
   * failed (why), three readings at most; a quote or an invoice is read with it, so that its
   * page shows the new `lastEmail`.
   */
  private followSending(id: string, awaited: AwaitedAction): void {
    this.onTheirWay.set(id, awaited);
    this.changed();
    const before = subjectRecord(awaited);
    const step = (index: number): void => {
      const delay = SENDING_READINGS[index];
      if (delay === undefined) return this.stopFollowing(id);
      this.later(delay, async () => {
        if (!this.onTheirWay.has(id)) return;
        let state: SendingState = sendingState(await this.ports.api.action(id).catch(() => null));
        const recordSent = await this.readRecord(awaited, before);
        if (state.kind === 'waiting' && recordSent) state = { kind: 'sent' };
        if (state.kind === 'waiting') return step(index + 1);
        this.stopFollowing(id);
        if (state.kind === 'sent') this.ports.notify(SENT, 'ok');
        else this.ports.notify(state.text, 'info');
        this.ports.bumpRefresh();
      });
    };
    step(0);
  }

  private stopFollowing(id: string): void {
    if (this.onTheirWay.delete(id)) this.changed();
  }

  /** Reads a quote or invoice again and shows it; true when its `lastEmail` shows a new sending. */
  private async readRecord(awaited: AwaitedAction, before: Sent | null): Promise<boolean> {
    if (before === null) return false;
    const fresh = await this.readFresh(awaited).catch(() => null);
    if (!fresh) return false;
    this.ports.replaceScreen((screen) => showFresh(screen, fresh));
    const sentNow = fresh.record.lastEmail?.at;
    return sentNow !== undefined && sentNow !== before.lastEmail?.at;
  }

  private async readFresh(awaited: AwaitedAction): Promise<Fresh | null> {
    const { api } = this.ports;
    if (awaited.kind === 'quote' && api.quote) return { kind: 'quote', record: await api.quote(awaited.quote.id) };
    if (awaited.kind === 'invoice' && api.invoice)
      return { kind: 'invoice', record: await api.invoice(awaited.invoice.id) };
    return null;
  }

  private later(delay: number, run: () => void | Promise<void>): void {
    const timer = setTimeout(() => {
      this.followUps.delete(timer);
      void run();
    }, delay);
    this.followUps.add(timer);
  }

  // ---- cancelling ----------------------------------------------------------------

  /** "Annuler" on an entry. An entry already elapsed is left alone. */
  async cancel(id: string): Promise<void> {
    if (!this.entries.some((e) => e.id === id)) return;
    this.entries = this.entries.filter((e) => e.id !== id);
    const operation = this.local.get(id);
    if (operation) {
      this.local.delete(id);
      this.changed();
      this.ports.notify(LOCAL_CANCELLED, 'info');
      return;
    }
    const awaited = this.awaited.get(id);
    this.awaited.delete(id);
    this.changed();
    if (!awaited) return;
    if (awaited.kind === 'received') await this.cancelReceived(awaited.receivedId);
    else if (awaited.kind === 'approved') await this.cancelApproved(id);
    else await this.cancelEmail(id, awaited);
  }

  private async cancelApproved(actionId: string): Promise<void> {
    try {
      await this.ports.api.cancelAction(actionId);
      this.ports.notify(APPROVED_CANCELLED, 'info');
    } catch (error) {
      this.ports.notify(cancelFailureText(error), 'info');
    }
    this.ports.bumpRefresh();
  }

  private async cancelEmail(
    actionId: string,
    awaited: Exclude<AwaitedAction, { kind: 'approved' | 'received' }>,
  ): Promise<void> {
    try {
      await this.ports.api.cancelAction(actionId);
      await this.ports.api.rejectAction(actionId);
    } catch (error) {
      this.ports.notify(cancelFailureText(error), 'info');
      // The e-mail may have left: follow the service's state, on the page too.
      this.followSending(actionId, awaited);
      return;
    }
    this.ports.notify(EMAIL_CANCELLED, 'info');
    this.ports.go(sendingForm(awaited));
  }

  private async cancelReceived(receivedId: string): Promise<void> {
    try {
      if (!this.ports.api.cancelReceivedStatus) throw new Error('cancelReceivedStatus missing');
      await this.ports.api.cancelReceivedStatus(receivedId);
      this.ports.notify(RECEIVED_CANCELLED, 'info');
    } catch (error) {
      this.ports.notify(errorMessage(error, 'recues'), 'info');
    }
    this.ports.bumpRefresh();
  }

  /**
   * Sign-out and session end: local operations still waiting are dropped (nothing was
   * sent) so that none runs under another user's session; awaited actions leave the
   * strip (the service runs what was approved); follow-up readings stop.
   */
  dropAll(): void {
    this.entries = [];
    this.local.clear();
    this.awaited.clear();
    this.onTheirWay.clear();
    for (const t of this.followUps) clearTimeout(t);
    this.followUps.clear();
    this.changed();
  }

  dispose(): void {
    this.dropAll();
    if (this.ticker) clearInterval(this.ticker);
    this.ticker = null;
    this.listeners.clear();
  }
}

function cancelFailureText(error: unknown): string {
  return isApiError(error) && error.code === 'TROP_TARD' ? TOO_LATE : CANCEL_FAILED;
}

/** What a quote or an invoice says of its last e-mail. */
type Sent = Pick<SignedQuote | Invoice, 'lastEmail'>;

/** A quote or an invoice read again after its e-mail was handed over. */
type Fresh = { kind: 'quote'; record: SignedQuote } | { kind: 'invoice'; record: Invoice };

/** The quote or invoice an e-mail is about, as it was when the e-mail was handed over. */
function subjectRecord(awaited: AwaitedAction): Sent | null {
  if (awaited.kind === 'quote') return awaited.quote;
  if (awaited.kind === 'invoice') return awaited.invoice;
  return null;
}

/** The page of that quote or invoice, if it is the one shown, with the record read again. */
function showFresh(screen: Screen, fresh: Fresh): Screen {
  if (fresh.kind === 'quote' && screen.name === 'devis-signe' && screen.quote.id === fresh.record.id)
    return { ...screen, quote: fresh.record };
  if (fresh.kind === 'invoice' && screen.name === 'facture-emise' && screen.invoice.id === fresh.record.id)
    return { ...screen, invoice: fresh.record };
  return screen;
}

function sendingForm(awaited: Exclude<AwaitedAction, { kind: 'approved' | 'received' }>): Screen {
  switch (awaited.kind) {
    case 'quote':
      return { name: 'devis-envoi', quote: awaited.quote, initial: awaited.form };
    case 'invoice':
      return { name: 'facture-envoi', invoice: awaited.invoice, initial: awaited.form };
    case 'document':
      return { name: 'document-envoi', doc: awaited.doc, initial: awaited.form };
    case 'folder':
      return { name: 'dossier-envoi', folder: awaited.folder, initial: awaited.form };
  }
}
