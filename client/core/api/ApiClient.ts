import { z } from 'zod';
import { appVersion, serviceBaseUrl } from '../buildSettings';
import { detectPlatform } from '../platform';
import { readAnswer, type JsonObject } from './answers';
import { ApiError } from './ApiError';
import { meSchema, sessionAnswerSchema, type Me } from './identity';
import { path, withQuery } from './paths';
import { ServiceTransport, type JsonOptions, type TokenStorage } from './transport';

// One method per endpoint of the service. Paths, HTTP methods, request kinds,
// headers and time-outs are fixed here; the records of each area are typed by
// that area's contracts, and stay loose (`unknown`) until then.

export type ApiClientSettings = {
  baseUrl?: string;
  storage?: TokenStorage;
  /** Only for tests and other hosts: the fetch to use instead of the web view's. */
  fetch?: typeof fetch;
};

/** One capture as uploaded; `capturedAt` is already on the service clock. */
export type ReportUpload = { id: string; blob: Blob; capturedAt: string; durationMs: number | null };

/** One quote draft as saved: created when it has no `quoteId` yet, else updated. */
export type QuoteSync = {
  quoteId: string | null;
  localDraftId: string;
  input: object;
  editedAt: string;
  baseEditedAt: string | null;
};

export type SyncedQuote = { id: string; editedAt: string } & JsonObject;
export type ListedRecord = { id: string } & JsonObject;
export type ListedQuote = { id: string; status: string } & JsonObject;

export type FeedbackBody = {
  kind: string;
  message: string;
  screen: string;
  appVersion?: string;
  platform?: string;
};

export type AccountantExport = ({ month: string } | { year: number | string }) & { folders?: boolean };

const syncedQuoteSchema = z.looseObject({ id: z.string(), editedAt: z.string() });
const listedSchema = z.array(z.looseObject({ id: z.string() }));
const listedQuotesSchema = z.array(z.looseObject({ id: z.string(), status: z.string() }));

const TIMEOUT = {
  logout: 10_000,
  me: 20_000,
  search: 20_000,
  feedback: 30_000,
  syncQuote: 30_000,
  accountantExport: 300_000,
} as const;

// The sign-in routes never carry the session, whatever is stored (see `withoutSession`).
const SIGN_IN: JsonOptions = { withoutSession: true };

const flag = (on: boolean | undefined): 1 | undefined => (on ? 1 : undefined);
// Optional body fields are left out rather than sent empty.
const given = (value: string | null | undefined): string | undefined =>
  value === null || value === undefined || value === '' ? undefined : value;

// Reading `localStorage` itself can throw where storage is disabled; the client
// then works without a stored session rather than failing to start.
function webViewStorage(): TokenStorage {
  try {
    if (globalThis.localStorage) return globalThis.localStorage;
  } catch {
    // fall through to an in-memory session
  }
  const items = new Map<string, string>();
  return {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
  };
}

export class ApiClient {
  private readonly wire: ServiceTransport;

  constructor(settings: ApiClientSettings = {}) {
    this.wire = new ServiceTransport({
      baseUrl: settings.baseUrl ?? serviceBaseUrl,
      storage: settings.storage ?? webViewStorage(),
      ...(settings.fetch ? { fetch: settings.fetch } : {}),
    });
  }

  // ---- transport helpers ----

  private get(at: string, options?: JsonOptions): Promise<unknown> {
    return this.wire.json('GET', at, options);
  }

  private post(at: string, body: unknown = {}, options?: JsonOptions): Promise<unknown> {
    return this.wire.json('POST', at, { ...options, body });
  }

  private put(at: string, body: unknown): Promise<unknown> {
    return this.wire.json('PUT', at, { body });
  }

  private delete(at: string): Promise<unknown> {
    return this.wire.json('DELETE', at);
  }

  private async listAt(at: string, key: string): Promise<unknown[]> {
    const answer = readAnswer(z.looseObject({ [key]: z.array(z.unknown()) }), await this.get(at));
    return answer[key] as unknown[];
  }

  // ---- session ----

  hasSession(): boolean {
    return this.wire.token() !== null;
  }

  clockOffset(): number | null {
    return this.wire.clockOffset();
  }

  onUnauthorized(listener: () => void): () => void {
    return this.wire.onUnauthorized(listener);
  }

  /** Signs out on the service if it can be reached; the token goes in every case. */
  async logout(): Promise<void> {
    try {
      await this.post('/auth/logout', {}, { timeoutMs: TIMEOUT.logout, endsSession: false });
    } catch {
      // Signing out must work offline too: the device forgets the session anyway.
    } finally {
      this.wire.clearToken();
    }
  }

  private async startSession(answer: unknown): Promise<void> {
    this.wire.storeToken(readAnswer(sessionAnswerSchema, answer).token);
  }

  // ---- session, identity, feedback, team, home, actions ----

  async signup(body: { organizationName: string; displayName: string; email: string }): Promise<unknown> {
    return this.post('/auth/signup', body, SIGN_IN);
  }

  async requestCode(email: string): Promise<unknown> {
    return this.post('/auth/login/request', { email }, SIGN_IN);
  }

  async verifyCode(email: string, code: string): Promise<void> {
    await this.startSession(await this.post('/auth/login/verify', { email, code }, SIGN_IN));
  }

  async pair(code: string): Promise<void> {
    await this.startSession(await this.post('/auth/pair', { code }, SIGN_IN));
  }

  async me(): Promise<Me> {
    return readAnswer(meSchema, await this.get('/me', { timeoutMs: TIMEOUT.me }));
  }

  async sendFeedback(body: FeedbackBody): Promise<unknown> {
    const sent = { appVersion, platform: detectPlatform(), ...body };
    return this.post('/feedback', sent, { timeoutMs: TIMEOUT.feedback });
  }

  async search(q: string, signal?: AbortSignal): Promise<unknown> {
    return this.get(withQuery('/search', { q }), { timeoutMs: TIMEOUT.search, signal });
  }

  async team(): Promise<unknown> {
    return this.get('/team');
  }

  async addFieldUser(displayName: string): Promise<unknown> {
    return this.post('/team/field-users', { displayName });
  }

  async newPairingCode(userId: string): Promise<unknown> {
    return this.post(path`/team/${userId}/pairing-code`);
  }

  async disable(userId: string): Promise<unknown> {
    return this.post(path`/team/${userId}/disable`);
  }

  async home(): Promise<unknown> {
    return this.get('/home');
  }

  async hideHome(family: string, subjects: readonly string[]): Promise<unknown> {
    return this.post('/home/hide', { family, subjects });
  }

  async conservation(): Promise<unknown> {
    return this.get('/conservation');
  }

  async delayNotice(missionId: string): Promise<unknown> {
    return this.post(path`/missions/${missionId}/delay-notice`);
  }

  async actions(): Promise<unknown> {
    return this.get('/actions');
  }

  async aiBudget(): Promise<unknown> {
    return this.get('/ai/budget');
  }

  async action(actionId: string): Promise<unknown> {
    return this.get(path`/actions/${actionId}`);
  }

  async approveAction(actionId: string, payloadSha256: string): Promise<unknown> {
    return this.post(path`/actions/${actionId}/approve`, { payloadSha256 });
  }

  async cancelAction(actionId: string): Promise<unknown> {
    return this.post(path`/actions/${actionId}/cancel`);
  }

  async rejectAction(actionId: string): Promise<unknown> {
    return this.post(path`/actions/${actionId}/reject`);
  }

  async adjustAction(actionId: string, subject: string, text: string): Promise<unknown> {
    return this.put(path`/actions/${actionId}`, { subject, text });
  }

  async prepareAgain(actionId: string): Promise<unknown> {
    return this.post(path`/actions/${actionId}/prepare-again`);
  }

  // ---- company setup ----

  async onboarding(): Promise<unknown> {
    return this.get('/onboarding');
  }

  async lookup(siret: string): Promise<unknown> {
    return this.get(withQuery('/company/lookup', { siret }));
  }

  async saveIdentity(identity: JsonObject): Promise<unknown> {
    return this.put('/company/identity', identity);
  }

  async saveTradePack(tradePack: string | null): Promise<unknown> {
    return this.put('/company/trade-pack', { tradePack });
  }

  async saveAccountant(hasAccountant: boolean): Promise<unknown> {
    return this.put('/company/accountant', { hasAccountant });
  }

  async saveMemory(memory: JsonObject): Promise<unknown> {
    return this.put('/company/memory', memory);
  }

  async deferMemory(): Promise<unknown> {
    return this.post('/onboarding/memory/later');
  }

  async proposeMemory(file: Blob): Promise<unknown> {
    return this.wire.upload('pdf', '/company/memory/proposal', file);
  }

  async previewTaxes(answers: JsonObject): Promise<unknown> {
    return this.post('/company/tax-settings/preview', answers);
  }

  async confirmTaxes(answers: unknown, rates: unknown): Promise<unknown> {
    return this.post('/company/tax-settings', { answers, rates });
  }

  async deferTaxes(): Promise<unknown> {
    return this.post('/onboarding/taxes/later');
  }

  async saveSignature(signature: JsonObject): Promise<unknown> {
    return this.put('/company/signature', signature);
  }

  async deferSignature(): Promise<unknown> {
    return this.post('/onboarding/signature/later');
  }

  async signatureBlob(): Promise<Blob | null> {
    return this.wire.download('/company/signature');
  }

  async stampBlob(): Promise<Blob | null> {
    return this.wire.download('/company/stamp');
  }

  // ---- sales documents ----

  async clients(archived?: boolean): Promise<unknown[]> {
    return this.listAt(withQuery('/clients', { archived: flag(archived) }), 'clients');
  }

  async clientsWithSummary(archived?: boolean): Promise<unknown> {
    return this.get(withQuery('/clients', { summary: 1, archived: flag(archived) }));
  }

  async clientOverview(clientId: string, section?: string | null): Promise<unknown> {
    return this.get(withQuery(path`/clients/${clientId}/overview`, { section: given(section) }));
  }

  async createClient(client: JsonObject): Promise<unknown> {
    return this.post('/clients', client);
  }

  async updateClient(clientId: string, client: JsonObject): Promise<unknown> {
    return this.put(path`/clients/${clientId}`, client);
  }

  async archiveClient(clientId: string): Promise<unknown> {
    return this.post(path`/clients/${clientId}/archive`);
  }

  async restoreClient(clientId: string): Promise<unknown> {
    return this.post(path`/clients/${clientId}/restore`);
  }

  async anonymizeClient(clientId: string): Promise<unknown> {
    return this.post(path`/clients/${clientId}/anonymize`);
  }

  async catalog(archived?: boolean): Promise<unknown[]> {
    return this.listAt(withQuery('/catalog', { archived: flag(archived) }), 'items');
  }

  async vatCategories(): Promise<unknown> {
    return this.get('/catalog/vat-categories');
  }

  async createItem(item: JsonObject): Promise<unknown> {
    return this.post('/catalog', item);
  }

  async updateItem(itemId: string, item: JsonObject): Promise<unknown> {
    return this.put(path`/catalog/${itemId}`, item);
  }

  async archiveItem(itemId: string): Promise<unknown> {
    return this.post(path`/catalog/${itemId}/archive`);
  }

  async restoreItem(itemId: string): Promise<unknown> {
    return this.post(path`/catalog/${itemId}/restore`);
  }

  async reception(itemId: string, quantity: string, note?: string | null): Promise<unknown> {
    return this.post(path`/catalog/${itemId}/reception`, { quantity, note: given(note) });
  }

  async recount(itemId: string, counted: string, note?: string | null): Promise<unknown> {
    return this.post(path`/catalog/${itemId}/recount`, { counted, note: given(note) });
  }

  async movements(itemId: string): Promise<unknown[]> {
    return this.listAt(path`/catalog/${itemId}/movements`, 'movements');
  }

  async quotes(): Promise<ListedQuote[]> {
    return readAnswer(listedQuotesSchema, await this.listAt('/quotes', 'quotes'));
  }

  async quote(quoteId: string): Promise<unknown> {
    return this.get(path`/quotes/${quoteId}`);
  }

  /** Saves a device draft: creates the quote the first time, then updates it. */
  async syncQuote(draft: QuoteSync, signal?: AbortSignal): Promise<SyncedQuote> {
    const sync = { editedAt: draft.editedAt, baseEditedAt: draft.baseEditedAt };
    const options = { timeoutMs: TIMEOUT.syncQuote, signal };
    const answer =
      draft.quoteId === null
        ? await this.post('/quotes', { ...draft.input, ...sync, localDraftId: draft.localDraftId }, options)
        : await this.wire.json('PUT', path`/quotes/${draft.quoteId}`, { ...options, body: { ...draft.input, ...sync } });
    return readAnswer(syncedQuoteSchema, answer);
  }

  async discardQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/discard`);
  }

  async signAndStamp(quoteId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/sign`, body);
  }

  async acceptQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/accept`);
  }

  async refuseQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/refuse`);
  }

  async cancelQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/cancel`);
  }

  async correctQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/correct`);
  }

  async quotePdf(quoteId: string): Promise<Blob | null> {
    return this.wire.download(path`/quotes/${quoteId}/pdf`);
  }

  async quoteEmailDraft(quoteId: string): Promise<unknown> {
    return this.get(path`/quotes/${quoteId}/email-draft`);
  }

  async prepareQuoteEmail(quoteId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/email`, body);
  }

  async invoiceFromQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/invoice`);
  }

  async depositFromQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/deposit-invoice`);
  }

  async invoices(): Promise<unknown[]> {
    return this.listAt('/invoices', 'invoices');
  }

  async invoice(invoiceId: string): Promise<unknown> {
    return this.get(path`/invoices/${invoiceId}`);
  }

  async createInvoice(invoice: JsonObject): Promise<unknown> {
    return this.post('/invoices', invoice);
  }

  async saveInvoice(invoiceId: string, invoice: JsonObject): Promise<unknown> {
    return this.put(path`/invoices/${invoiceId}`, invoice);
  }

  async saveDeposit(invoiceId: string, deposit: JsonObject): Promise<unknown> {
    return this.put(path`/invoices/${invoiceId}`, deposit);
  }

  async discardInvoice(invoiceId: string): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/discard`);
  }

  async issueInvoice(invoiceId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/issue`, body);
  }

  async creditNote(invoiceId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/credit-notes`, body);
  }

  async correctInvoice(invoiceId: string): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/correct`);
  }

  async recordPayment(invoiceId: string, payment: JsonObject): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/payments`, payment);
  }

  async cancelPayment(invoiceId: string, paymentId: string): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/payments/${paymentId}/cancel`);
  }

  async setRemindersStopped(invoiceId: string, stopped: boolean): Promise<unknown> {
    return this.put(path`/invoices/${invoiceId}/reminders`, { stopped });
  }

  async remindersMissingEmail(): Promise<unknown> {
    return this.get('/reminders/missing-email');
  }

  async invoicePdf(invoiceId: string): Promise<Blob | null> {
    return this.wire.download(path`/invoices/${invoiceId}/pdf`);
  }

  async invoiceEmailDraft(invoiceId: string): Promise<unknown> {
    return this.get(path`/invoices/${invoiceId}/email-draft`);
  }

  async prepareInvoiceEmail(invoiceId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/email`, body);
  }

  async quoteSettings(): Promise<unknown> {
    return this.get('/quote-settings');
  }

  async saveQuoteSettings(settings: JsonObject): Promise<unknown> {
    return this.put('/quote-settings', settings);
  }

  async invoiceSettings(): Promise<unknown> {
    return this.get('/invoice-settings');
  }

  async saveInvoiceSettings(settings: JsonObject): Promise<unknown> {
    return this.put('/invoice-settings', settings);
  }

  async setCounterStart(lastNumber: number): Promise<unknown> {
    return this.post('/invoice-settings/counter-start', { lastNumber });
  }

  async dictateText(text: string, suggestionId?: string | null): Promise<unknown> {
    return this.post('/quotes/dictation', { text, suggestionId: given(suggestionId) });
  }

  async dictateAudio(recording: Blob, seconds: number, suggestionId?: string | null): Promise<unknown> {
    return this.wire.upload('audio', withQuery('/quotes/dictation/audio', { suggestionId: given(suggestionId) }), recording, {
      'content-type': recording.type || 'audio/webm',
      'x-audio-seconds': String(seconds),
    });
  }

  // ---- money and compliance ----

  async microThresholds(year?: number | string | null): Promise<unknown> {
    return this.get(withQuery('/micro/thresholds', { year }));
  }

  async microLedger(year?: number | string | null): Promise<unknown> {
    return this.get(withQuery('/micro/receipts', { year }));
  }

  async addReceipt(receipt: JsonObject): Promise<unknown> {
    return this.post('/micro/receipts', receipt);
  }

  async cancelReceipt(receiptId: string): Promise<unknown> {
    return this.post(path`/micro/receipts/${receiptId}/cancel`);
  }

  async ledgerExport(format: string, year: number | string): Promise<Blob | null> {
    return this.wire.download(withQuery(path`/micro/receipts/export.${format}`, { year }));
  }

  async microDeclaration(period?: string | null): Promise<unknown> {
    return this.get(withQuery('/micro/declaration', { period: given(period) }));
  }

  async declare(periodStart: string): Promise<unknown> {
    return this.post('/micro/declarations', { periodStart });
  }

  async bankAvailable(): Promise<unknown> {
    return this.get('/bank/available');
  }

  async bankAccounts(): Promise<unknown> {
    return this.get('/bank/accounts');
  }

  /** The last four digits are never asked for: the service gets null. */
  async createBankAccount(name: string): Promise<unknown> {
    return this.post('/bank/accounts', { name, last4: null });
  }

  async bankPreview(accountId: string, fileBase64: string, mapping?: JsonObject | null): Promise<unknown> {
    return this.post('/bank/imports/preview', { accountId, fileBase64, mapping: mapping ?? undefined });
  }

  async bankImport(body: JsonObject): Promise<unknown> {
    return this.post('/bank/imports', body);
  }

  async bankImports(): Promise<unknown> {
    return this.get('/bank/imports');
  }

  async withdrawBankImport(importId: string): Promise<unknown> {
    return this.post(path`/bank/imports/${importId}/withdraw`);
  }

  async bankToMatch(): Promise<unknown> {
    return this.get('/bank/to-match');
  }

  async matchBankLine(lineId: string, match: JsonObject): Promise<unknown> {
    return this.post(path`/bank/lines/${lineId}/match`, match);
  }

  async unmatchBank(matchId: string): Promise<unknown> {
    return this.post(path`/bank/matches/${matchId}/cancel`);
  }

  async urssafPaid(declarationId: string): Promise<unknown> {
    return this.post('/bank/urssaf-paid', { declarationId });
  }

  async vatPaid(paidUntil: string): Promise<unknown> {
    return this.post('/bank/vat-paid', { paidUntil });
  }

  async expenses(from: string, to: string): Promise<unknown> {
    return this.get(withQuery('/expenses', { from, to }));
  }

  async addExpense(entry: JsonObject): Promise<unknown> {
    return this.post('/expenses/entries', entry);
  }

  async deleteExpense(entryId: string): Promise<unknown> {
    return this.delete(path`/expenses/entries/${entryId}`);
  }

  async classifyExpense(source: string, id: string, classification: JsonObject): Promise<unknown> {
    return this.put(path`/expenses/${source}/${id}/classification`, classification);
  }

  async linkExpense(link: JsonObject): Promise<unknown> {
    return this.post('/expenses/links', link);
  }

  async unlinkExpense(linkId: string): Promise<unknown> {
    return this.delete(path`/expenses/links/${linkId}`);
  }

  async expensesExport(from: string, to: string): Promise<Blob | null> {
    return this.wire.download(withQuery('/analytics/export-frais.csv', { from, to }));
  }

  async analytics(from: string, to: string): Promise<unknown> {
    return this.get(withQuery('/analytics', { from, to }));
  }

  async analyticsExport(format: string, from: string, to: string): Promise<Blob | null> {
    return this.wire.download(withQuery(path`/analytics/export.${format}`, { from, to }));
  }

  async analyticsInsights(from: string, to: string): Promise<unknown> {
    return this.get(withQuery('/analytics/insights', { from, to }));
  }

  async analyzeMonth(from: string, to: string): Promise<unknown> {
    return this.post('/analytics/insights', { from, to });
  }

  async exportAccountant(what: AccountantExport): Promise<Blob | null> {
    const period = 'month' in what ? { month: what.month } : { year: what.year };
    const at = withQuery('/exports/accountant.zip', { ...period, folders: flag(what.folders) });
    return this.wire.download(at, TIMEOUT.accountantExport);
  }

  async einvoiceStatus(): Promise<unknown> {
    return this.get('/einvoice/status');
  }

  async einvoiceActivate(): Promise<unknown> {
    return this.post('/einvoice/activation');
  }

  async einvoiceDirectory(): Promise<unknown> {
    return this.post('/einvoice/directory');
  }

  async einvoiceRefresh(): Promise<unknown> {
    return this.post('/einvoice/refresh');
  }

  async einvoiceDisconnect(): Promise<unknown> {
    return this.post('/einvoice/disconnect');
  }

  async einvoiceReports(): Promise<unknown> {
    return this.get('/einvoice/reports');
  }

  async retryReport(reportId: string): Promise<unknown> {
    return this.post(path`/einvoice/reports/${reportId}/retry`);
  }

  async setVatPeriod(vatPeriod: string): Promise<unknown> {
    return this.put('/settings/vat-period', { vatPeriod });
  }

  async einvoiceCheck(invoiceId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/einvoice-check`, body);
  }

  async einvoiceSend(invoiceId: string): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/einvoice/send`);
  }

  async receivedInvoices(): Promise<unknown> {
    return this.get('/received-invoices');
  }

  async receivedInvoice(id: string): Promise<unknown> {
    return this.get(path`/received-invoices/${id}`);
  }

  async receivedInvoicePdf(id: string): Promise<Blob | null> {
    return this.wire.download(path`/received-invoices/${id}/pdf`);
  }

  async sendReceivedStatus(id: string, status: JsonObject): Promise<unknown> {
    return this.post(path`/received-invoices/${id}/status`, status);
  }

  async cancelReceivedStatus(id: string): Promise<unknown> {
    return this.post(path`/received-invoices/${id}/status/cancel`);
  }

  async unblockReceivedStatus(id: string): Promise<unknown> {
    return this.post(path`/received-invoices/${id}/status/unblock`);
  }

  // ---- field work ----

  async missions(state: string): Promise<ListedRecord[]> {
    return readAnswer(listedSchema, await this.get(withQuery('/missions', { state })));
  }

  async mission(missionId: string): Promise<unknown> {
    return this.get(path`/missions/${missionId}`);
  }

  async createMission(mission: JsonObject): Promise<unknown> {
    return this.post('/missions', mission);
  }

  async updateMission(missionId: string, mission: JsonObject): Promise<unknown> {
    return this.put(path`/missions/${missionId}`, mission);
  }

  async missionStatus(missionId: string, to: string): Promise<unknown> {
    return this.post(path`/missions/${missionId}/status`, { to });
  }

  async missionDraft(quoteId: string): Promise<unknown> {
    return this.get(path`/quotes/${quoteId}/mission-draft`);
  }

  async planningWeek(start: string): Promise<unknown> {
    return this.get(withQuery('/planning/week', { start }));
  }

  async planningSettings(): Promise<unknown> {
    return this.get('/planning/settings');
  }

  async savePlanningSettings(settings: JsonObject): Promise<unknown> {
    return this.put('/planning/settings', settings);
  }

  async calendars(): Promise<unknown> {
    return this.get('/planning/calendars');
  }

  async addCalendar(url: string, label: string): Promise<unknown> {
    return this.post('/planning/calendars', { url, label });
  }

  async removeCalendar(calendarId: string): Promise<unknown> {
    return this.post(path`/planning/calendars/${calendarId}/remove`);
  }

  async refreshCalendar(calendarId: string): Promise<unknown> {
    return this.post(path`/planning/calendars/${calendarId}/refresh`);
  }

  async agendaFeed(): Promise<unknown> {
    return this.get('/agenda/feed');
  }

  async setAgendaFeedTitles(showTitles: boolean): Promise<unknown> {
    return this.put('/agenda/feed', { showTitles });
  }

  async renewAgendaFeed(): Promise<unknown> {
    return this.post('/agenda/feed/renew');
  }

  async revokeAgendaFeed(): Promise<unknown> {
    return this.post('/agenda/feed/revoke');
  }

  async fieldMissions(): Promise<ListedRecord[]> {
    return readAnswer(listedSchema, await this.get('/field/missions'));
  }

  async fieldMission(missionId: string): Promise<unknown> {
    return this.get(path`/field/missions/${missionId}`);
  }

  async sendReport(missionId: string, report: ReportUpload, signal?: AbortSignal): Promise<unknown> {
    const headers: Record<string, string> = {
      'content-type': report.blob.type || 'application/octet-stream',
      'x-report-id': report.id,
      'x-captured-at': report.capturedAt,
    };
    if (report.durationMs !== null) headers['x-duration-ms'] = String(report.durationMs);
    return this.wire.upload('binary', path`/missions/${missionId}/reports`, report.blob, headers, signal);
  }

  async missionReports(missionId: string): Promise<unknown> {
    return this.get(path`/missions/${missionId}/reports`);
  }

  /** The content of a report, or null when it is missing, not ready or purged (410). */
  async reportContent(missionId: string, reportId: string): Promise<Blob | null> {
    try {
      return await this.wire.download(path`/missions/${missionId}/reports/${reportId}/content`);
    } catch (error) {
      if (error instanceof ApiError && error.status === 410) return null;
      throw error;
    }
  }

  async retryTranscript(missionId: string, reportId: string): Promise<unknown> {
    return this.post(path`/missions/${missionId}/reports/${reportId}/transcript/retry`);
  }

  async fileReportToFolder(missionId: string, reportId: string, pieceId: string): Promise<unknown> {
    return this.post(path`/missions/${missionId}/reports/${reportId}/file-to-folder`, { pieceId });
  }

  async applySuggestion(missionId: string, suggestionId: string, action: unknown): Promise<unknown> {
    return this.post(path`/missions/${missionId}/suggestions/${suggestionId}/apply`, { action });
  }

  async dismissSuggestion(missionId: string, suggestionId: string): Promise<unknown> {
    return this.post(path`/missions/${missionId}/suggestions/${suggestionId}/dismiss`);
  }

  // ---- client requests ----

  async requests(ignored?: boolean): Promise<unknown> {
    return this.get(withQuery('/requests', { etat: ignored ? 'ignorees' : 'actives' }));
  }

  async requestsCount(): Promise<unknown> {
    return this.get('/requests/count');
  }

  async request(requestId: string): Promise<unknown> {
    return this.get(path`/requests/${requestId}`);
  }

  async openRequest(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/open`);
  }

  async readRequest(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/read`);
  }

  async ignoreRequest(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/ignore`);
  }

  async reopenRequest(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/reopen`);
  }

  async saveRequestContact(requestId: string, contact: JsonObject): Promise<unknown> {
    return this.put(path`/requests/${requestId}/contact`, contact);
  }

  async requestClient(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/client`);
  }

  async requestQuote(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/quote`);
  }

  async pasteRequest(text: string): Promise<unknown> {
    return this.post('/requests/paste', { text });
  }

  async inboundAddress(): Promise<unknown> {
    return this.get('/requests/inbound');
  }

  async renewInboundAddress(): Promise<unknown> {
    return this.post('/requests/inbound/renew');
  }

  async revokeInboundAddress(): Promise<unknown> {
    return this.post('/requests/inbound/revoke');
  }

  async setInboundSenders(senders: readonly string[]): Promise<unknown> {
    return this.put('/requests/inbound/senders', { senders });
  }

  async requestLink(): Promise<unknown> {
    return this.get('/requests/link');
  }

  async renewRequestLink(): Promise<unknown> {
    return this.post('/requests/link/renew');
  }

  async revokeRequestLink(): Promise<unknown> {
    return this.post('/requests/link/revoke');
  }

  async requestReply(requestId: string): Promise<unknown> {
    return this.get(path`/requests/${requestId}/reply`);
  }

  async createRequestReply(requestId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/requests/${requestId}/reply`, body);
  }

  async requestReplyNext(requestId: string, actionId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/reply/next`, { actionId });
  }

  // ---- folders and documents ----

  async folders(archived: boolean, clientId?: string | null, missionId?: string | null): Promise<unknown> {
    return this.get(
      withQuery('/folders', { archived: archived ? 1 : 0, clientId: given(clientId), missionId: given(missionId) }),
    );
  }

  async folder(folderId: string): Promise<unknown> {
    return this.get(path`/folders/${folderId}`);
  }

  async openFolder(body: JsonObject): Promise<unknown> {
    return this.post('/folders', body);
  }

  async archiveFolder(folderId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/archive`);
  }

  async addFolderPiece(folderId: string, piece: JsonObject): Promise<unknown> {
    return this.post(path`/folders/${folderId}/pieces`, piece);
  }

  async removeFolderPiece(folderId: string, pieceId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/pieces/${pieceId}/remove`);
  }

  async decidePiece(folderId: string, pieceId: string, decision: JsonObject): Promise<unknown> {
    return this.post(path`/folders/${folderId}/pieces/${pieceId}/decision`, decision);
  }

  async folderFile(folderId: string, fileId: string): Promise<Blob | null> {
    return this.wire.download(path`/folders/${folderId}/files/${fileId}`);
  }

  async folderZip(folderId: string): Promise<Blob | null> {
    return this.wire.download(path`/folders/${folderId}/zip`);
  }

  async signFolderFile(folderId: string, fileId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/files/${fileId}/sign`);
  }

  async recheckFolderFile(folderId: string, fileId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/files/${fileId}/recheck`);
  }

  async eraseFolderFile(folderId: string, fileId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/files/${fileId}/erase`);
  }

  async folderLink(folderId: string): Promise<unknown> {
    return this.get(path`/folders/${folderId}/link`);
  }

  async newFolderLink(folderId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/link`);
  }

  async revokeFolderLink(folderId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/link/revoke`);
  }

  async depotEmailDraft(folderId: string): Promise<unknown> {
    return this.get(path`/folders/${folderId}/email-draft`);
  }

  async prepareDepotEmail(folderId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/folders/${folderId}/email`, body);
  }

  async pieceLists(): Promise<unknown> {
    return this.get('/piece-lists');
  }

  async createPieceList(list: JsonObject): Promise<unknown> {
    return this.post('/piece-lists', list);
  }

  async updatePieceList(listId: string, list: JsonObject): Promise<unknown> {
    return this.put(path`/piece-lists/${listId}`, list);
  }

  async archivePieceList(listId: string): Promise<unknown> {
    return this.post(path`/piece-lists/${listId}/archive`);
  }

  async documents(archived: boolean, q?: string | null): Promise<unknown> {
    return this.get(withQuery('/documents', { archived: archived ? 1 : 0, q: given(q?.trim()) }));
  }

  async document(documentId: string): Promise<unknown> {
    return this.get(path`/documents/${documentId}`);
  }

  async importDocument(file: Blob, title: string, clientId?: string | null): Promise<unknown> {
    const headers: Record<string, string> = { 'x-document-title': encodeURIComponent(title) };
    if (clientId) headers['x-client-id'] = clientId;
    return this.wire.upload('pdf', '/documents', file, headers);
  }

  async documentFile(documentId: string, versionId: string | number): Promise<Blob | null> {
    return this.wire.download(path`/documents/${documentId}/versions/${versionId}/file`);
  }

  async signDocument(documentId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/documents/${documentId}/sign`, body);
  }

  async archiveDocument(documentId: string): Promise<unknown> {
    return this.post(path`/documents/${documentId}/archive`);
  }

  async documentEmailDraft(documentId: string): Promise<unknown> {
    return this.get(path`/documents/${documentId}/email-draft`);
  }

  async prepareDocumentEmail(documentId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/documents/${documentId}/email`, body);
  }
}
