// "Nouveau devis" and opening a quote: what every screen finds on `frame.open` for quotes.
// Each takes a navigation token and moves only if the user has not gone elsewhere meanwhile.
import {
  quoteSettingsSchema,
  readThrough,
  saveDraftLocally,
  signedQuoteSchema,
  type OfflineSession,
  type QuoteDraft,
  type SignedQuote,
} from '../../core';
import type { FrameController, Screen } from '../../frame';

declare module '../../frame' {
  interface Openings {
    /** A draft kept on the device first, replayed to the service by the engine. */
    newQuote(clientId?: string | null): Promise<void>;
    /** The editor for a draft (on the service or on the device), else the signed quote. */
    openQuote(quoteId: string, returnScreen?: Screen): Promise<void>;
  }
}

export function quoteOpenings(frame: FrameController) {
  const session = () => frame.getState().session as OfflineSession | null;
  const fail = (error: unknown) => frame.showNotice(frame.core.errorMessage(error, 'general'));

  async function newQuote(clientId: string | null = null): Promise<void> {
    const token = frame.token();
    const open = session();
    if (!open) {
      frame.showNotice('Session pas prête.');
      return;
    }
    try {
      const settings = (
        await readThrough(open, 'quote-settings', () => frame.core.api.quoteSettings(), quoteSettingsSchema)
      ).value;
      const draft = await saveDraftLocally(
        open.store,
        {
          localDraftId: crypto.randomUUID(),
          quoteId: null,
          input: {
            clientId,
            site: null,
            note: null,
            validityDays: settings.validityDays,
            depositBp: settings.depositBp,
            lines: [],
          },
          baseEditedAt: null,
        },
        Date.now(),
      );
      open.notify();
      open.engine.kick();
      token.go({ name: 'devis-brouillon', quote: null, local: draft });
    } catch (error) {
      fail(error);
    }
  }

  async function openQuote(quoteId: string, returnScreen?: Screen): Promise<void> {
    const token = frame.token();
    const open = session();
    let local: QuoteDraft | null;
    try {
      local = open ? ((await open.store.drafts.list()).find((d) => d.quoteId === quoteId) ?? null) : null;
    } catch {
      local = null;
    }
    let quote: SignedQuote | null = null;
    try {
      quote = (await readThrough(open, `quote:${quoteId}`, () => frame.core.api.quote(quoteId), signedQuoteSchema))
        .value;
    } catch (error) {
      if (!local) {
        if (!token.stale()) fail(error);
        return;
      }
    }
    const options = returnScreen ? { returnScreen } : undefined;
    if (!quote) token.go({ name: 'devis-brouillon', quote: null, local }, options);
    else if (quote.status === 'BROUILLON' || local?.dirty) token.go({ name: 'devis-brouillon', quote, local }, options);
    else token.go({ name: 'devis-signe', quote }, options);
  }

  return { newQuote, openQuote };
}
