// Failures of the device store. They are plain errors so that callers can
// tell them apart with `instanceof` and show the matching screen state.

export class StoreUnavailableError extends Error {
  override readonly cause?: unknown;

  constructor(cause?: unknown) {
    super('Hors-ligne indisponible sur cet appareil');
    this.name = 'StoreUnavailableError';
    if (cause !== undefined) this.cause = cause;
  }
}

export type StoreFullWhat = 'OUTBOX' | 'DRAFTS';

export class StoreFullError extends Error {
  readonly what: StoreFullWhat;

  constructor(what: StoreFullWhat) {
    super('PLEIN');
    this.name = 'StoreFullError';
    this.what = what;
  }
}

export class ScopeLockedError extends Error {
  constructor() {
    super('VERROUILLE');
    this.name = 'ScopeLockedError';
  }
}
