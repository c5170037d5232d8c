// The opening operations the frame offers every screen: new quote, open a quote or an
// invoice, new invoice, open a client, open a search result. Each takes a navigation
// token and moves only if the user has not gone elsewhere meanwhile.
import { quoteSettingsSchema, readThrough, saveDraftLocally, signedQuoteSchema, todayLocal, type OfflineSession, type QuoteDraft, type SignedQuote } from '../core';
import type { FrameController } from './FrameController';
import type { FeatureRecord, Screen } from './screens';

export class Openings {
  constructor(private readonly frame: FrameController) {}

  private get api() {
    return this.frame.core.api;
  }

  private get session(): OfflineSession | null {
    return this.frame.getState().session as OfflineSession | null;
  }

  private fail(error: unknown, context: 'general' | 'facture' = 'general'): void {
    this.frame.showNotice(this.frame.core.errorMessage(error, context));
  }

  /** "Nouveau devis": a draft kept on the device first, replayed to the service by the engine. */
  async newQuote(clientId: string | null = null): Promise<void> {
    const token = this.frame.token();
    const session = this.session;
    if (!session) {
      this.frame.showNotice('Session pas prête.');
      return;
    }
    try {
      const settings = (await readThrough(session, 'quote-settings', () => this.api.quoteSettings(), quoteSettingsSchema)).value;
      const draft = await saveDraftLocally(
        session.store,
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
      session.notify();
      session.engine.kick();
      token.go({ name: 'devis-brouillon', quote: null, local: draft as unknown as FeatureRecord });
    } catch (error) {
      this.fail(error);
    }
  }

  async openQuote(quoteId: string, returnScreen?: Screen): Promise<void> {
    const token = this.frame.token();
    const session = this.session;
    let local: QuoteDraft | null = null;
    try {
      local = session ? ((await session.store.drafts.list()).find((d) => d.quoteId === quoteId) ?? null) : null;
    } catch {
      local = null;
    }
    let quote: SignedQuote | null = null;
    try {
      quote = (await readThrough(session, `quote:${quoteId}`, () => this.api.quote(quoteId), signedQuoteSchema)).value;
    } catch (error) {
      if (!local) {
        if (!token.stale()) this.fail(error);
        return;
      }
    }
    const options = returnScreen ? { returnScreen } : undefined;
    const localRecord = local as unknown as FeatureRecord | null;
    if (!quote) token.go({ name: 'devis-brouillon', quote: null, local: localRecord }, options);
    else if (quote.status === 'BROUILLON' || local?.dirty) token.go({ name: 'devis-brouillon', quote, local: localRecord }, options);
    else token.go({ name: 'devis-signe', quote }, options);
  }

  async openInvoice(invoiceId: string, returnScreen?: Screen): Promise<void> {
    const token = this.frame.token();
    try {
      const invoice = await this.api.invoice(invoiceId);
      const options = returnScreen ? { returnScreen } : undefined;
      if (invoice.status === 'BROUILLON') {
        token.go({ name: invoice.kind === 'ACOMPTE' ? 'facture-acompte' : 'facture-brouillon', invoice }, options);
      } else {
        token.go({ name: 'facture-emise', invoice }, options);
      }
    } catch (error) {
      this.fail(error, 'facture');
    }
  }

  async newInvoice(): Promise<void> {
    const token = this.frame.token();
    try {
      const settings = await this.api.invoiceSettings();
      const invoice = await this.api.createInvoice({
        clientId: null,
        site: null,
        operationDate: todayLocal(),
        purchaseOrder: null,
        paymentDays: settings.paymentDays,
        note: null,
        lines: [],
      });
      token.go({ name: 'facture-brouillon', invoice });
    } catch (error) {
      this.fail(error, 'facture');
    }
  }

  /** Looks the client up among the current and the archived ones, for editing. */
  async openClient(clientId: string, back?: Screen): Promise<void> {
    const token = this.frame.token();
    try {
      const lists = [await this.api.clients(false), await this.api.clients(true)];
      const client = lists.flat().find((c) => c.id === clientId);
      if (!client) {
        if (!token.stale()) this.frame.showNotice('Ce client est introuvable.');
        return;
      }
      token.go(back ? { name: 'client-fiche', client, back } : { name: 'client-fiche', client });
    } catch (error) {
      this.fail(error);
    }
  }

  /** A result from the search or a client page; lists then come back to `from`. */
  async openResult(kind: string, id: string, from: Screen): Promise<void> {
    switch (kind) {
      case 'QUOTES':
        return this.openQuote(id, from);
      case 'INVOICES':
        return this.openInvoice(id, from);
      case 'FOLDERS':
        this.frame.go({ name: 'dossier', id }, { returnScreen: from });
        return;
      case 'MISSIONS':
        this.frame.go({ name: 'mission', id }, { returnScreen: from });
        return;
      case 'RECEIVED':
        this.frame.go({ name: 'recue', id }, { returnScreen: from });
        return;
      case 'CLIENTS':
        this.frame.go({ name: 'client', id });
        return;
      default:
        this.frame.go({ name: 'document', id }, { returnScreen: from });
    }
  }
}
