// What the frame needs from the interface core, gathered in one place so that the
// frame's logic reads as the sequence it is, and the wiring to the core stays in
// `coreBindings.ts`.
import type { ApiClient } from '../core';
import type { Identity } from './identity';

export type ErrorContext =
  | 'general'
  | 'facture'
  | 'dossiers'
  | 'documents'
  | 'demandes'
  | 'connexion'
  | 'acces'
  | 'missions'
  | 'planning'
  | 'chiffres'
  | 'recues'
  | 'banque'
  | 'frais';

/** The part of `ApiError` the frame reads. */
export type FailureLike = { status: number; code: string };

/** The open per-user device session (store, engine and listeners of one user). */
export type SessionHandle = { readonly userId: string; close(): void };

export type StartupDecision =
  | { kind: 'CONNEXION'; reason: string }
  | { kind: 'HORS_LIGNE'; me: Identity | null; fetchedAt: number | null; session: SessionHandle }
  | { kind: 'EN_LIGNE'; me: Identity; session: SessionHandle };

/** Service calls of the frame and its screens: the core's client itself. */
export type FrameApi = ApiClient;

export type FrameCore = {
  api: FrameApi;
  /** Start-up decision: purge, token check, `me`, and the device session of the known user. */
  decideStartup(onSession: () => void): Promise<StartupDecision>;
  /**
   * Online start for an identity: unlock and open that user's device session (or keep
   * `open` when it is that user's), and cache `me`.
   */
  startOnline(me: Identity, onSession: () => void, open: SessionHandle | null): Promise<SessionHandle>;
  /** The cached identity of an open session and when it was fetched, or null. */
  cachedIdentity(session: SessionHandle): Promise<{ me: Identity; fetchedAt: number | null } | null>;
  warmCache(session: SessionHandle, me: Identity): Promise<void>;
  /** Outbox entries not yet sent plus local quote drafts not yet saved. */
  countUnsent(session: SessionHandle): Promise<number>;
  endSignIn(session: SessionHandle | null, userId: string | null): Promise<void>;
  logOutAndWipe(session: SessionHandle | null): Promise<void>;
  errorMessage(error: unknown, context?: ErrorContext): string;
  /** The storage's own flush, when it has one (called after sign-out and session end). */
  flushStorage?(): void;
  /** Ask the web view to keep the site's storage; the answer does not matter. */
  persistStorage?(): Promise<unknown>;
};

export function isFailure(value: unknown): value is FailureLike {
  return (
    typeof value === 'object' &&
    value !== null &&
    typeof (value as FailureLike).status === 'number' &&
    typeof (value as FailureLike).code === 'string'
  );
}

export function failureStatus(value: unknown): number | null {
  return isFailure(value) ? value.status : null;
}
