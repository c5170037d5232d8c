// The application frame's state and its moves: start-up, home loading, offline mode,
// session end and sign-out. Screens receive the controller and call its operations;
// React renders its state (see AppFrame.tsx).
import { go as move, replace as replaceScreen, startNavigation, type MoveOptions, type Navigation } from './navigation';
import { failureStatus, type FrameCore, type SessionHandle } from './ports';
import { gatherHome, offlineHome } from './homeLoading';
import { DeferredOperations } from './deferred/DeferredOperations';
import { SETTINGS_SCREENS } from './settingsList';
import { todayLocal } from '../core';
import type { Identity, TradePack } from './identity';
import type { FrameReadings, Openings } from './offers';
import type { MicroProfile, Screen } from './screens';
import type { Tone } from '../ui';
import type { FrameEnvironment } from './frameEnvironment';

export type Notice = { tone: Tone; text: string };

/** What the frame is given of the feature areas once they are joined (client/app). */
export type FrameAreas = {
  openings(frame: FrameController): Openings;
  readings: FrameReadings;
};

export type FrameState = {
  nav: Navigation;
  identity: Identity | null;
  /** Set (ms since epoch) while the frame works from cached data. */
  offlineSince: number | null;
  tradePack: TradePack;
  /** Null for a business that is not a micro-enterprise (or before the onboarding state is read). */
  micro: MicroProfile | null;
  einvoiceConnected: boolean;
  /** The device's own online flag. */
  deviceOnline: boolean;
  paletteOpen: boolean;
  feedbackOpen: boolean;
  notice: Notice | null;
  refresh: number;
  session: SessionHandle | null;
};

export type NavigationToken = { stale(): boolean; go(screen: Screen, options?: MoveOptions): boolean };

/** How often the frame asks `me` while it works from cached data. */
export const OFFLINE_CHECK_MS = 15_000;
const NOTICE_MS = 3_000;

export class FrameController {
  private state: FrameState;
  private readonly listeners = new Set<() => void>();
  private readonly cleanups: (() => void)[] = [];
  private offlineTimer: ReturnType<typeof setInterval> | null = null;
  private noticeTimer: ReturnType<typeof setTimeout> | null = null;
  /**
   * A notice belongs to the screen that raised it, and goes when the user moves on; a move made
   * by the operation that raised it, in the same turn, takes it along (its text tells what that
   * operation did). The deferred operations' notices belong to the frame's strip and stay.
   */
  private noticeOwner: 'screen' | 'frame' = 'screen';
  private noticeJustRaised = false;
  private disposed = false;
  private started = false;
  /** The opening operations the areas offer (new quote, open a quote, an invoice, a client, a result). */
  readonly open: Openings;
  /** Irreversible operations held for their grace period, and the service actions awaited meanwhile. */
  readonly deferred: DeferredOperations;

  constructor(
    readonly core: FrameCore,
    private readonly env: FrameEnvironment,
    private readonly areas: FrameAreas,
  ) {
    this.open = areas.openings(this);
    this.deferred = new DeferredOperations({
      api: core.api,
      notify: (text, tone) => this.showNotice(text, tone, 'frame'),
      bumpRefresh: () => this.bumpRefresh(),
      currentScreen: () => this.state.nav.screen,
      replaceScreen: (update) => this.replace(update),
      go: (screen) => this.go(screen),
    });
    this.state = {
      nav: startNavigation(),
      identity: null,
      offlineSince: null,
      tradePack: null,
      micro: null,
      einvoiceConnected: false,
      deviceOnline: env.isOnline(),
      paletteOpen: false,
      feedbackOpen: false,
      notice: null,
      refresh: 0,
      session: null,
    };
  }

  // ---- state plumbing ---------------------------------------------------

  getState = (): FrameState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(change: Partial<FrameState>): void {
    if (this.disposed) return;
    this.state = { ...this.state, ...change };
    this.syncOfflineTimer();
    for (const l of this.listeners) l();
  }

  /** Whether screens should treat the service as out of reach. */
  get offline(): boolean {
    return !this.state.deviceOnline || this.state.offlineSince !== null;
  }

  // ---- moves --------------------------------------------------------------

  go = (screen: Screen, options?: MoveOptions): void => {
    const from = this.state.nav.screen;
    const dropNotice = this.state.notice !== null && this.noticeOwner === 'screen' && !this.noticeJustRaised;
    if (dropNotice && this.noticeTimer) clearTimeout(this.noticeTimer);
    this.set({ nav: move(this.state.nav, screen, options), ...(dropNotice ? { notice: null } : {}) });
    if (SETTINGS_SCREENS.has(from.name) && !SETTINGS_SCREENS.has(this.state.nav.screen.name))
      void this.refreshAfterSettings();
  };

  replace = (update: (current: Screen) => Screen): void => {
    this.set({ nav: replaceScreen(this.state.nav, update) });
  };

  token = (): NavigationToken => {
    const generation = this.state.nav.generation;
    const stale = () => this.disposed || this.state.nav.generation !== generation;
    return {
      stale,
      go: (screen, options) => {
        if (stale()) return false;
        this.go(screen, options);
        return true;
      },
    };
  };

  showNotice = (text: string, tone: Tone = 'warning', owner: 'screen' | 'frame' = 'screen'): void => {
    if (this.noticeTimer) clearTimeout(this.noticeTimer);
    this.noticeOwner = owner;
    this.noticeJustRaised = true;
    queueMicrotask(() => {
      this.noticeJustRaised = false;
    });
    this.set({ notice: { tone, text } });
    this.noticeTimer = setTimeout(() => this.set({ notice: null }), NOTICE_MS);
  };

  bumpRefresh = (): void => this.set({ refresh: this.state.refresh + 1 });
  setPaletteOpen = (open: boolean): void => this.set({ paletteOpen: open });
  setFeedbackOpen = (open: boolean): void => this.set({ feedbackOpen: open });

  // ---- start-up -------------------------------------------------------------

  start = async (): Promise<void> => {
    if (this.started) return;
    this.started = true;
    this.cleanups.push(this.core.api.onUnauthorized(() => void this.endSession()));
    this.cleanups.push(this.env.listen('online', () => this.onDeviceOnline()));
    this.cleanups.push(this.env.listen('offline', () => this.set({ deviceOnline: false })));
    this.cleanups.push(this.env.listen('visible', () => this.onVisible()));

    try {
      await this.core.persistStorage?.();
    } catch {
      /* the answer does not change anything */
    }
    let decision;
    try {
      decision = await this.core.decideStartup(this.onSessionEnded);
    } catch {
      decision = { kind: 'CONNEXION', reason: 'SANS_SESSION' } as const;
    }
    if (this.disposed) {
      if (decision.kind !== 'CONNEXION') decision.session.close();
      return;
    }
    switch (decision.kind) {
      case 'CONNEXION':
        this.go({ name: 'connexion' });
        return;
      case 'HORS_LIGNE':
        if (!decision.me) {
          decision.session.close();
          this.go({ name: 'connexion' });
          return;
        }
        this.set({ session: decision.session });
        this.startOffline(decision.me, decision.fetchedAt, this.token());
        return;
      case 'EN_LIGNE':
        this.set({ session: decision.session });
        await this.loadHomeAs(decision.me);
    }
  };

  dispose = (): void => {
    this.disposed = true;
    for (const c of this.cleanups.splice(0)) c();
    if (this.offlineTimer) clearInterval(this.offlineTimer);
    if (this.noticeTimer) clearTimeout(this.noticeTimer);
    this.deferred.dispose();
    this.state.session?.close();
    this.listeners.clear();
  };

  private onSessionEnded = (): void => void this.endSession();

  // ---- home loading ------------------------------------------------------

  /** The full home loading; every way back home goes through it. */
  loadHome = (): Promise<void> => this.loadHomeAs(null);

  /** The home loading; `known` is an identity the start-up has just read, not asked again. */
  private async loadHomeAs(known: Identity | null): Promise<void> {
    const token = this.token();
    try {
      const me = known ?? (await this.core.api.me());
      if (this.disposed) return;
      this.set({ identity: me, tradePack: me.organization.tradePack, offlineSince: null });
      // The onboarding state is read while the device session opens: neither waits for the other.
      const [session, onboarding] = await Promise.all([
        this.ensureSession(me),
        me.role === 'FIELD' ? null : this.core.api.onboarding(),
      ]);
      void this.core.warmCache(session, me).catch(() => undefined);
      if (me.role === 'FIELD' || onboarding === null) {
        token.go({ name: 'terrain', me, autoOpen: true });
        return;
      }
      // A journey whose next step this program does not know has nothing to show: home then.
      if (!onboarding.completed && onboarding.nextStep !== null) {
        token.go({ name: 'parcours', me });
        return;
      }
      // The identity is read again alongside the home's own reads, not after them.
      const [gathered, meAgain] = await Promise.all([
        gatherHome(
          this.core.api,
          this.env.storage,
          onboarding,
          todayLocal(new Date(this.env.now())),
          this.areas.readings,
        ),
        this.core.api.me(),
      ]);
      this.set({ micro: gathered.micro?.profile ?? null });
      if (gathered.einvoiceConnected !== null) this.set({ einvoiceConnected: gathered.einvoiceConnected });
      if (token.stale()) return;
      this.set({ identity: meAgain, tradePack: meAgain.organization.tradePack });
      const { einvoiceConnected: _connected, ...home } = gathered;
      token.go({ name: 'accueil', me: meAgain, onboarding, ...home });
    } catch (error) {
      await this.homeFailed(error, token);
    }
  }

  private async homeFailed(error: unknown, token: NavigationToken): Promise<void> {
    const status = failureStatus(error);
    if (status === 401) {
      await this.endSession();
      return;
    }
    if (status === 0 && this.state.session) {
      const cached = await this.core.cachedIdentity(this.state.session).catch(() => null);
      if (cached) {
        this.startOffline(cached.me, cached.fetchedAt, token);
        return;
      }
    }
    if (token.stale()) this.showNotice(this.core.errorMessage(error));
    else this.showSignIn();
  }

  /**
   * Sign-in shown without a session end (the token may still be stored): nothing of the
   * former session keeps running behind the form, and nothing waiting runs later under
   * the next sign-in.
   */
  private showSignIn(): void {
    this.leaveSession()?.close();
    this.showSignedOut();
  }

  /**
   * The online start for `me`: the open session is kept when it belongs to that user,
   * else replaced; either way the cached identity is this reading, so that an offline
   * start later shows the time of the last successful one.
   */
  private async ensureSession(me: Identity): Promise<SessionHandle> {
    const current = this.state.session;
    const kept = current && current.userId === me.user.id ? current : null;
    if (current && !kept) {
      current.close();
      this.set({ session: null });
    }
    const session = await this.core.startOnline(me, this.onSessionEnded, kept);
    if (this.disposed) {
      session.close();
      return session;
    }
    if (session !== current) this.set({ session });
    return session;
  }

  // ---- offline mode -------------------------------------------------------

  private startOffline(me: Identity, fetchedAt: number | null, token: NavigationToken): void {
    const since = fetchedAt ?? this.env.now();
    this.set({ identity: me, tradePack: me.organization.tradePack, offlineSince: since });
    if (me.role === 'FIELD') token.go({ name: 'terrain', me, autoOpen: true });
    else token.go(offlineHome(me, since));
  }

  private onOfflineHome(): boolean {
    const screen = this.state.nav.screen;
    return screen.name === 'accueil' && screen.offlineSince !== undefined;
  }

  private onDeviceOnline(): void {
    this.set({ deviceOnline: true });
    if (this.onOfflineHome()) void this.loadHome();
  }

  private onVisible(): void {
    if (this.state.offlineSince !== null && this.state.deviceOnline) void this.checkBackOnline();
  }

  /** Runs the 15-second identity check exactly while the frame is offline and the device online. */
  private syncOfflineTimer(): void {
    const wanted = !this.disposed && this.state.offlineSince !== null && this.state.deviceOnline;
    if (wanted && !this.offlineTimer) {
      this.offlineTimer = setInterval(() => void this.checkBackOnline(), OFFLINE_CHECK_MS);
      // Judged once the move under way is done: the offline start sets its mark just
      // before it shows the home, which waits for the 15-second check.
      queueMicrotask(() => {
        if (this.state.nav.screen.name !== 'accueil') void this.checkBackOnline();
      });
    } else if (!wanted && this.offlineTimer) {
      clearInterval(this.offlineTimer);
      this.offlineTimer = null;
    }
  }

  private checking = false;
  private async checkBackOnline(): Promise<void> {
    if (this.checking) return;
    this.checking = true;
    try {
      await this.core.api.me();
      if (this.state.offlineSince === null) return;
      if (this.onOfflineHome()) await this.loadHome();
      else this.set({ offlineSince: null });
    } catch {
      /* still out of reach: try again at the next tick */
    } finally {
      this.checking = false;
    }
  }

  private async refreshAfterSettings(): Promise<void> {
    const userId = this.state.identity?.user.id;
    if (this.state.identity?.role !== 'ADMIN' || this.offline) return;
    try {
      const me = await this.core.api.me();
      this.set({ identity: me, tradePack: me.organization.tradePack });
    } catch {
      /* ignored: the next home loading reads it again */
    }
    try {
      // Confirmed taxes change the profile, and with it the "Mes chiffres" entry, at once.
      const onboarding = await this.core.api.onboarding();
      if (this.state.identity?.user.id === userId) this.set({ micro: this.areas.readings.microProfile(onboarding) });
    } catch {
      /* ignored */
    }
    try {
      const { state } = await this.core.api.einvoiceStatus();
      this.set({ einvoiceConnected: state === 'ACTIF' || state === 'A_RECONNECTER' });
    } catch {
      /* ignored */
    }
  }

  // ---- session end and sign-out -----------------------------------------------

  private ending: Promise<void> | null = null;

  /** The service ended the session: lock the user's device data and go to sign-in. */
  endSession = (): Promise<void> => {
    // The transport's listener and the failing call may both report the same end.
    this.ending ??= this.finishSession().finally(() => (this.ending = null));
    return this.ending;
  };

  /** Forgets the open session and everything waiting under it; hands the session back to be ended. */
  private leaveSession(): SessionHandle | null {
    const session = this.state.session;
    // Nothing waiting may run under the next user's session.
    this.deferred.dropAll();
    this.set({ session: null, paletteOpen: false });
    return session;
  }

  private showSignedOut(options?: MoveOptions): void {
    this.set({ identity: null, micro: null, offlineSince: null });
    this.go({ name: 'connexion' }, options);
  }

  private finishSession = async (): Promise<void> => {
    const userId = this.state.session?.userId ?? this.state.identity?.user.id ?? null;
    const session = this.leaveSession();
    await this.core.endSignIn(session, userId).catch(() => undefined);
    this.core.flushStorage?.();
    this.showSignedOut();
  };

  /** "Me déconnecter": warn when something has not reached the service yet. */
  signOut = async (): Promise<void> => {
    const current = this.state.nav.screen;
    let pending = 0;
    if (this.state.session) {
      try {
        pending = await this.core.countUnsent(this.state.session);
      } catch {
        pending = 0;
      }
    }
    if (pending > 0) {
      this.go({ name: 'deconnexion', pending, back: current.name === 'deconnexion' ? current.back : current });
      return;
    }
    await this.signOutNow();
  };

  signOutNow = async (): Promise<void> => {
    const session = this.leaveSession();
    await this.core.logOutAndWipe(session).catch(() => undefined);
    this.core.flushStorage?.();
    this.showSignedOut({ clearReturns: true });
  };
}
