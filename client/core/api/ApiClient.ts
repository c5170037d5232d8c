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

const flag = (on: boolean | undefined): 1 | undefined => (on ? 1 : undefined);
// Optional body fields are left out rather than sent empty.
const given = (value: string | null | undefined): string | undefined =>
  value === null || value === undefined || value === '' ? undefined : value;

export class ApiClient {
  private readonly wire: ServiceTransport;

  constructor(settings: ApiClientSettings = {}) {
    this.wire = new ServiceTransport({
      baseUrl: settings.baseUrl ?? serviceBaseUrl,
      storage: settings.storage ?? globalThis.localStorage,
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

  signup(body: { organizationName: string; displayName: string; email: string }): Promise<unknown> {
    return this.post('/auth/signup', body);
  }

  requestCode(email: string): Promise<unknown> {
    return this.post('/auth/login/request', { email });
  }

  async verifyCode(email: string, code: string): Promise<void> {
    await this.startSession(await this.post('/auth/login/verify', { email, code }));
  }

  async pair(code: string): Promise<void> {
    await this.startSession(await this.post('/auth/pair', { code }));
  }

  async me(): Promise<Me> {
    return readAnswer(meSchema, await this.get('/me', { timeoutMs: TIMEOUT.me }));
  }

  sendFeedback(body: FeedbackBody): Promise<unknown> {
    const sent = { appVersion, platform: detectPlatform(), ...body };
    return this.post('/feedback', sent, { timeoutMs: TIMEOUT.feedback });
  }

  search(q: string, signal?: AbortSignal): Promise<unknown> {
    return this.get(withQuery('/search', { q }), { timeoutMs: TIMEOUT.search, signal });
  }

  team(): Promise<unknown> {
    return this.get('/team');
  }

  addFieldUser(displayName: string): Promise<unknown> {
    return this.post('/team/field-users', { displayName });
  }

  newPairingCode(userId: string): Promise<unknown> {
    return this.post(path`/team/${userId}/pairing-code`);
  }

  disable(userId: string): Promise<unknown> {
    return this.post(path`/team/${userId}/disable`);
  }

  home(): Promise<unknown> {
    return this.get('/home');
  }

  hideHome(family: string, subjects: readonly string[]): Promise<unknown> {
    return this.post('/home/hide', { family, subjects });
  }

  conservation(): Promise<unknown> {
    return this.get('/conservation');
  }

  delayNotice(missionId: string): Promise<unknown> {
    return this.post(path`/missions/${missionId}/delay-notice`);
  }

  actions(): Promise<unknown> {
    return this.get('/actions');
  }

  aiBudget(): Promise<unknown> {
    return this.get('/ai/budget');
  }

  action(actionId: string): Promise<unknown> {
    return this.get(path`/actions/${actionId}`);
  }

  approveAction(actionId: string, payloadSha256: string): Promise<unknown> {
    return this.post(path`/actions/${actionId}/approve`, { payloadSha256 });
  }

  cancelAction(actionId: string): Promise<unknown> {
    return this.post(path`/actions/${actionId}/cancel`);
  }

  rejectAction(actionId: string): Promise<unknown> {
    return this.post(path`/actions/${actionId}/reject`);
  }

  adjustAction(actionId: string, subject: string, text: string): Promise<unknown> {
    return this.put(path`/actions/${actionId}`, { subject, text });
  }

  prepareAgain(actionId: string): Promise<unknown> {
    return this.post(path`/actions/${actionId}/prepare-again`);
  }

  // ---- company setup ----

  onboarding(): Promise<unknown> {
    return this.get('/onboarding');
  }

  lookup(siret: string): Promise<unknown> {
    return this.get(withQuery('/company/lookup', { siret }));
  }

  saveIdentity(identity: JsonObject): Promise<unknown> {
    return this.put('/company/identity', identity);
  }

  saveTradePack(tradePack: string | null): Promise<unknown> {
    return this.put('/company/trade-pack', { tradePack });
  }

  saveAccountant(hasAccountant: boolean): Promise<unknown> {
    return this.put('/company/accountant', { hasAccountant });
  }

  saveMemory(memory: JsonObject): Promise<unknown> {
    return this.put('/company/memory', memory);
  }

  deferMemory(): Promise<unknown> {
    return this.post('/onboarding/memory/later');
  }

  proposeMemory(file: Blob): Promise<unknown> {
    return this.wire.upload('pdf', '/company/memory/proposal', file);
  }

  previewTaxes(answers: JsonObject): Promise<unknown> {
    return this.post('/company/tax-settings/preview', answers);
  }

  confirmTaxes(answers: unknown, rates: unknown): Promise<unknown> {
    return this.post('/company/tax-settings', { answers, rates });
  }

  deferTaxes(): Promise<unknown> {
    return this.post('/onboarding/taxes/later');
  }

  saveSignature(signature: JsonObject): Promise<unknown> {
    return this.put('/company/signature', signature);
  }

  deferSignature(): Promise<unknown> {
    return this.post('/onboarding/signature/later');
  }

  signatureBlob(): Promise<Blob | null> {
    return this.wire.download('/company/signature');
  }

  stampBlob(): Promise<Blob | null> {
    return this.wire.download('/company/stamp');
  }

  // ---- sales documents ----

  clients(archived?: boolean): Promise<unknown[]> {
    return this.listAt(withQuery('/clients', { archived: flag(archived) }), 'clients');
  }

  clientsWithSummary(archived?: boolean): Promise<unknown> {
    return this.get(withQuery('/clients', { summary: 1, archived: flag(archived) }));
  }

  clientOverview(clientId: string, section?: string | null): Promise<unknown> {
    return this.get(withQuery(path`/clients/${clientId}/overview`, { section: given(section) }));
  }

  createClient(client: JsonObject): Promise<unknown> {
    return this.post('/clients', client);
  }

  updateClient(clientId: string, client: JsonObject): Promise<unknown> {
    return this.put(path`/clients/${clientId}`, client);
  }

  archiveClient(clientId: string): Promise<unknown> {
    return this.post(path`/clients/${clientId}/archive`);
  }

  restoreClient(clientId: string): Promise<unknown> {
    return this.post(path`/clients/${clientId}/restore`);
  }

  anonymizeClient(clientId: string): Promise<unknown> {
    return this.post(path`/clients/${clientId}/anonymize`);
  }

  catalog(archived?: boolean): Promise<unknown[]> {
    return this.listAt(withQuery('/catalog', { archived: flag(archived) }), 'items');
  }

  vatCategories(): Promise<unknown> {
    return this.get('/catalog/vat-categories');
  }

  createItem(item: JsonObject): Promise<unknown> {
    return this.post('/catalog', item);
  }

  updateItem(itemId: string, item: JsonObject): Promise<unknown> {
    return this.put(path`/catalog/${itemId}`, item);
  }

  archiveItem(itemId: string): Promise<unknown> {
    return this.post(path`/catalog/${itemId}/archive`);
  }

  restoreItem(itemId: string): Promise<unknown> {
    return this.post(path`/catalog/${itemId}/restore`);
  }

  reception(itemId: string, quantity: number, note?: string | null): Promise<unknown> {
    return this.post(path`/catalog/${itemId}/reception`, { quantity, note: given(note) });
  }

  recount(itemId: string, counted: number, note?: string | null): Promise<unknown> {
    return this.post(path`/catalog/${itemId}/recount`, { counted, note: given(note) });
  }

  movements(itemId: string): Promise<unknown[]> {
    return this.listAt(path`/catalog/${itemId}/movements`, 'movements');
  }

  async quotes(): Promise<ListedQuote[]> {
    return readAnswer(listedQuotesSchema, await this.listAt('/quotes', 'quotes'));
  }

  quote(quoteId: string): Promise<unknown> {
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

  discardQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/discard`);
  }

  signAndStamp(quoteId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/sign`, body);
  }

  acceptQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/accept`);
  }

  refuseQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/refuse`);
  }

  cancelQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/cancel`);
  }

  correctQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/correct`);
  }

  quotePdf(quoteId: string): Promise<Blob | null> {
    return this.wire.download(path`/quotes/${quoteId}/pdf`);
  }

  quoteEmailDraft(quoteId: string): Promise<unknown> {
    return this.get(path`/quotes/${quoteId}/email-draft`);
  }

  prepareQuoteEmail(quoteId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/email`, body);
  }

  invoiceFromQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/invoice`);
  }

  depositFromQuote(quoteId: string): Promise<unknown> {
    return this.post(path`/quotes/${quoteId}/deposit-invoice`);
  }

  invoices(): Promise<unknown[]> {
    return this.listAt('/invoices', 'invoices');
  }

  invoice(invoiceId: string): Promise<unknown> {
    return this.get(path`/invoices/${invoiceId}`);
  }

  createInvoice(invoice: JsonObject): Promise<unknown> {
    return this.post('/invoices', invoice);
  }

  saveInvoice(invoiceId: string, invoice: JsonObject): Promise<unknown> {
    return this.put(path`/invoices/${invoiceId}`, invoice);
  }

  saveDeposit(invoiceId: string, deposit: JsonObject): Promise<unknown> {
    return this.put(path`/invoices/${invoiceId}`, deposit);
  }

  discardInvoice(invoiceId: string): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/discard`);
  }

  issueInvoice(invoiceId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/issue`, body);
  }

  creditNote(invoiceId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/credit-notes`, body);
  }

  correctInvoice(invoiceId: string): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/correct`);
  }

  recordPayment(invoiceId: string, payment: JsonObject): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/payments`, payment);
  }

  cancelPayment(invoiceId: string, paymentId: string): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/payments/${paymentId}/cancel`);
  }

  setRemindersStopped(invoiceId: string, stopped: boolean): Promise<unknown> {
    return this.put(path`/invoices/${invoiceId}/reminders`, { stopped });
  }

  remindersMissingEmail(): Promise<unknown> {
    return this.get('/reminders/missing-email');
  }

  invoicePdf(invoiceId: string): Promise<Blob | null> {
    return this.wire.download(path`/invoices/${invoiceId}/pdf`);
  }

  invoiceEmailDraft(invoiceId: string): Promise<unknown> {
    return this.get(path`/invoices/${invoiceId}/email-draft`);
  }

  prepareInvoiceEmail(invoiceId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/email`, body);
  }

  quoteSettings(): Promise<unknown> {
    return this.get('/quote-settings');
  }

  saveQuoteSettings(settings: JsonObject): Promise<unknown> {
    return this.put('/quote-settings', settings);
  }

  invoiceSettings(): Promise<unknown> {
    return this.get('/invoice-settings');
  }

  saveInvoiceSettings(settings: JsonObject): Promise<unknown> {
    return this.put('/invoice-settings', settings);
  }

  setCounterStart(lastNumber: number): Promise<unknown> {
    return this.post('/invoice-settings/counter-start', { lastNumber });
  }

  dictateText(text: string, suggestionId?: string | null): Promise<unknown> {
    return this.post('/quotes/dictation', { text, suggestionId: given(suggestionId) });
  }

  dictateAudio(recording: Blob, seconds: number, suggestionId?: string | null): Promise<unknown> {
    return this.wire.upload('audio', withQuery('/quotes/dictation/audio', { suggestionId: given(suggestionId) }), recording, {
      'content-type': recording.type || 'audio/webm',
      'x-audio-seconds': String(seconds),
    });
  }

  // ---- money and compliance ----

  microThresholds(year?: number | string | null): Promise<unknown> {
    return this.get(withQuery('/micro/thresholds', { year }));
  }

  microLedger(year?: number | string | null): Promise<unknown> {
    return this.get(withQuery('/micro/receipts', { year }));
  }

  addReceipt(receipt: JsonObject): Promise<unknown> {
    return this.post('/micro/receipts', receipt);
  }

  cancelReceipt(receiptId: string): Promise<unknown> {
    return this.post(path`/micro/receipts/${receiptId}/cancel`);
  }

  ledgerExport(format: string, year: number | string): Promise<Blob | null> {
    return this.wire.download(withQuery(path`/micro/receipts/export.${format}`, { year }));
  }

  microDeclaration(period?: string | null): Promise<unknown> {
    return this.get(withQuery('/micro/declaration', { period: given(period) }));
  }

  declare(periodStart: string): Promise<unknown> {
    return this.post('/micro/declarations', { periodStart });
  }

  bankAvailable(): Promise<unknown> {
    return this.get('/bank/available');
  }

  bankAccounts(): Promise<unknown> {
    return this.get('/bank/accounts');
  }

  /** The last four digits are never asked for: the service gets null. */
  createBankAccount(name: string): Promise<unknown> {
    return this.post('/bank/accounts', { name, last4: null });
  }

  bankPreview(accountId: string, fileBase64: string, mapping?: JsonObject | null): Promise<unknown> {
    return this.post('/bank/imports/preview', { accountId, fileBase64, mapping: mapping ?? undefined });
  }

  bankImport(body: JsonObject): Promise<unknown> {
    return this.post('/bank/imports', body);
  }

  bankImports(): Promise<unknown> {
    return this.get('/bank/imports');
  }

  withdrawBankImport(importId: string): Promise<unknown> {
    return this.post(path`/bank/imports/${importId}/withdraw`);
  }

  bankToMatch(): Promise<unknown> {
    return this.get('/bank/to-match');
  }

  matchBankLine(lineId: string, match: JsonObject): Promise<unknown> {
    return this.post(path`/bank/lines/${lineId}/match`, match);
  }

  unmatchBank(matchId: string): Promise<unknown> {
    return this.post(path`/bank/matches/${matchId}/cancel`);
  }

  urssafPaid(declarationId: string): Promise<unknown> {
    return this.post('/bank/urssaf-paid', { declarationId });
  }

  vatPaid(paidUntil: string): Promise<unknown> {
    return this.post('/bank/vat-paid', { paidUntil });
  }

  expenses(from: string, to: string): Promise<unknown> {
    return this.get(withQuery('/expenses', { from, to }));
  }

  addExpense(entry: JsonObject): Promise<unknown> {
    return this.post('/expenses/entries', entry);
  }

  deleteExpense(entryId: string): Promise<unknown> {
    return this.delete(path`/expenses/entries/${entryId}`);
  }

  classifyExpense(source: string, id: string, classification: JsonObject): Promise<unknown> {
    return this.put(path`/expenses/${source}/${id}/classification`, classification);
  }

  linkExpense(link: JsonObject): Promise<unknown> {
    return this.post('/expenses/links', link);
  }

  unlinkExpense(linkId: string): Promise<unknown> {
    return this.delete(path`/expenses/links/${linkId}`);
  }

  expensesExport(from: string, to: string): Promise<Blob | null> {
    return this.wire.download(withQuery('/analytics/export-frais.csv', { from, to }));
  }

  analytics(from: string, to: string): Promise<unknown> {
    return this.get(withQuery('/analytics', { from, to }));
  }

  analyticsExport(format: string, from: string, to: string): Promise<Blob | null> {
    return this.wire.download(withQuery(path`/analytics/export.${format}`, { from, to }));
  }

  analyticsInsights(from: string, to: string): Promise<unknown> {
    return this.get(withQuery('/analytics/insights', { from, to }));
  }

  analyzeMonth(from: string, to: string): Promise<unknown> {
    return this.post('/analytics/insights', { from, to });
  }

  exportAccountant(what: AccountantExport): Promise<Blob | null> {
    const period = 'month' in what ? { month: what.month } : { year: what.year };
    const at = withQuery('/exports/accountant.zip', { ...period, folders: flag(what.folders) });
    return this.wire.download(at, TIMEOUT.accountantExport);
  }

  einvoiceStatus(): Promise<unknown> {
    return this.get('/einvoice/status');
  }

  einvoiceActivate(): Promise<unknown> {
    return this.post('/einvoice/activation');
  }

  einvoiceDirectory(): Promise<unknown> {
    return this.post('/einvoice/directory');
  }

  einvoiceRefresh(): Promise<unknown> {
    return this.post('/einvoice/refresh');
  }

  einvoiceDisconnect(): Promise<unknown> {
    return this.post('/einvoice/disconnect');
  }

  einvoiceReports(): Promise<unknown> {
    return this.get('/einvoice/reports');
  }

  retryReport(reportId: string): Promise<unknown> {
    return this.post(path`/einvoice/reports/${reportId}/retry`);
  }

  setVatPeriod(vatPeriod: string): Promise<unknown> {
    return this.put('/settings/vat-period', { vatPeriod });
  }

  einvoiceCheck(invoiceId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/einvoice-check`, body);
  }

  einvoiceSend(invoiceId: string): Promise<unknown> {
    return this.post(path`/invoices/${invoiceId}/einvoice/send`);
  }

  receivedInvoices(): Promise<unknown> {
    return this.get('/received-invoices');
  }

  receivedInvoice(id: string): Promise<unknown> {
    return this.get(path`/received-invoices/${id}`);
  }

  receivedInvoicePdf(id: string): Promise<Blob | null> {
    return this.wire.download(path`/received-invoices/${id}/pdf`);
  }

  sendReceivedStatus(id: string, status: JsonObject): Promise<unknown> {
    return this.post(path`/received-invoices/${id}/status`, status);
  }

  cancelReceivedStatus(id: string): Promise<unknown> {
    return this.post(path`/received-invoices/${id}/status/cancel`);
  }

  unblockReceivedStatus(id: string): Promise<unknown> {
    return this.post(path`/received-invoices/${id}/status/unblock`);
  }

  // ---- field work ----

  async missions(state: string): Promise<ListedRecord[]> {
    return readAnswer(listedSchema, await this.get(withQuery('/missions', { state })));
  }

  mission(missionId: string): Promise<unknown> {
    return this.get(path`/missions/${missionId}`);
  }

  createMission(mission: JsonObject): Promise<unknown> {
    return this.post('/missions', mission);
  }

  updateMission(missionId: string, mission: JsonObject): Promise<unknown> {
    return this.put(path`/missions/${missionId}`, mission);
  }

  missionStatus(missionId: string, to: string): Promise<unknown> {
    return this.post(path`/missions/${missionId}/status`, { to });
  }

  missionDraft(quoteId: string): Promise<unknown> {
    return this.get(path`/quotes/${quoteId}/mission-draft`);
  }

  planningWeek(start: string): Promise<unknown> {
    return this.get(withQuery('/planning/week', { start }));
  }

  planningSettings(): Promise<unknown> {
    return this.get('/planning/settings');
  }

  savePlanningSettings(settings: JsonObject): Promise<unknown> {
    return this.put('/planning/settings', settings);
  }

  calendars(): Promise<unknown> {
    return this.get('/planning/calendars');
  }

  addCalendar(url: string, label: string): Promise<unknown> {
    return this.post('/planning/calendars', { url, label });
  }

  removeCalendar(calendarId: string): Promise<unknown> {
    return this.post(path`/planning/calendars/${calendarId}/remove`);
  }

  refreshCalendar(calendarId: string): Promise<unknown> {
    return this.post(path`/planning/calendars/${calendarId}/refresh`);
  }

  agendaFeed(): Promise<unknown> {
    return this.get('/agenda/feed');
  }

  setAgendaFeedTitles(showTitles: boolean): Promise<unknown> {
    return this.put('/agenda/feed', { showTitles });
  }

  renewAgendaFeed(): Promise<unknown> {
    return this.post('/agenda/feed/renew');
  }

  revokeAgendaFeed(): Promise<unknown> {
    return this.post('/agenda/feed/revoke');
  }

  async fieldMissions(): Promise<ListedRecord[]> {
    return readAnswer(listedSchema, await this.get('/field/missions'));
  }

  fieldMission(missionId: string): Promise<unknown> {
    return this.get(path`/field/missions/${missionId}`);
  }

  sendReport(missionId: string, report: ReportUpload, signal?: AbortSignal): Promise<unknown> {
    const headers: Record<string, string> = {
      'content-type': report.blob.type || 'application/octet-stream',
      'x-report-id': report.id,
      'x-captured-at': report.capturedAt,
    };
    if (report.durationMs !== null) headers['x-duration-ms'] = String(report.durationMs);
    return this.wire.upload('binary', path`/missions/${missionId}/reports`, report.blob, headers, signal);
  }

  missionReports(missionId: string): Promise<unknown> {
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

  retryTranscript(missionId: string, reportId: string): Promise<unknown> {
    return this.post(path`/missions/${missionId}/reports/${reportId}/transcript/retry`);
  }

  fileReportToFolder(missionId: string, reportId: string, pieceId: string): Promise<unknown> {
    return this.post(path`/missions/${missionId}/reports/${reportId}/file-to-folder`, { pieceId });
  }

  applySuggestion(missionId: string, suggestionId: string, action: unknown): Promise<unknown> {
    return this.post(path`/missions/${missionId}/suggestions/${suggestionId}/apply`, { action });
  }

  dismissSuggestion(missionId: string, suggestionId: string): Promise<unknown> {
    return this.post(path`/missions/${missionId}/suggestions/${suggestionId}/dismiss`);
  }

  // ---- client requests ----

  requests(ignored?: boolean): Promise<unknown> {
    return this.get(withQuery('/requests', { etat: ignored ? 'ignorees' : 'actives' }));
  }

  requestsCount(): Promise<unknown> {
    return this.get('/requests/count');
  }

  request(requestId: string): Promise<unknown> {
    return this.get(path`/requests/${requestId}`);
  }

  openRequest(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/open`);
  }

  readRequest(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/read`);
  }

  ignoreRequest(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/ignore`);
  }

  reopenRequest(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/reopen`);
  }

  saveRequestContact(requestId: string, contact: JsonObject): Promise<unknown> {
    return this.put(path`/requests/${requestId}/contact`, contact);
  }

  requestClient(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/client`);
  }

  requestQuote(requestId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/quote`);
  }

  pasteRequest(text: string): Promise<unknown> {
    return this.post('/requests/paste', { text });
  }

  inboundAddress(): Promise<unknown> {
    return this.get('/requests/inbound');
  }

  renewInboundAddress(): Promise<unknown> {
    return this.post('/requests/inbound/renew');
  }

  revokeInboundAddress(): Promise<unknown> {
    return this.post('/requests/inbound/revoke');
  }

  setInboundSenders(senders: readonly string[]): Promise<unknown> {
    return this.put('/requests/inbound/senders', { senders });
  }

  requestLink(): Promise<unknown> {
    return this.get('/requests/link');
  }

  renewRequestLink(): Promise<unknown> {
    return this.post('/requests/link/renew');
  }

  revokeRequestLink(): Promise<unknown> {
    return this.post('/requests/link/revoke');
  }

  requestReply(requestId: string): Promise<unknown> {
    return this.get(path`/requests/${requestId}/reply`);
  }

  createRequestReply(requestId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/requests/${requestId}/reply`, body);
  }

  requestReplyNext(requestId: string, actionId: string): Promise<unknown> {
    return this.post(path`/requests/${requestId}/reply/next`, { actionId });
  }

  // ---- folders and documents ----

  folders(archived: boolean, clientId?: string | null, missionId?: string | null): Promise<unknown> {
    return this.get(
      withQuery('/folders', { archived: archived ? 1 : 0, clientId: given(clientId), missionId: given(missionId) }),
    );
  }

  folder(folderId: string): Promise<unknown> {
    return this.get(path`/folders/${folderId}`);
  }

  openFolder(body: JsonObject): Promise<unknown> {
    return this.post('/folders', body);
  }

  archiveFolder(folderId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/archive`);
  }

  addFolderPiece(folderId: string, piece: JsonObject): Promise<unknown> {
    return this.post(path`/folders/${folderId}/pieces`, piece);
  }

  removeFolderPiece(folderId: string, pieceId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/pieces/${pieceId}/remove`);
  }

  decidePiece(folderId: string, pieceId: string, decision: JsonObject): Promise<unknown> {
    return this.post(path`/folders/${folderId}/pieces/${pieceId}/decision`, decision);
  }

  folderFile(folderId: string, fileId: string): Promise<Blob | null> {
    return this.wire.download(path`/folders/${folderId}/files/${fileId}`);
  }

  folderZip(folderId: string): Promise<Blob | null> {
    return this.wire.download(path`/folders/${folderId}/zip`);
  }

  signFolderFile(folderId: string, fileId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/files/${fileId}/sign`);
  }

  recheckFolderFile(folderId: string, fileId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/files/${fileId}/recheck`);
  }

  eraseFolderFile(folderId: string, fileId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/files/${fileId}/erase`);
  }

  folderLink(folderId: string): Promise<unknown> {
    return this.get(path`/folders/${folderId}/link`);
  }

  newFolderLink(folderId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/link`);
  }

  revokeFolderLink(folderId: string): Promise<unknown> {
    return this.post(path`/folders/${folderId}/link/revoke`);
  }

  depotEmailDraft(folderId: string): Promise<unknown> {
    return this.get(path`/folders/${folderId}/email-draft`);
  }

  prepareDepotEmail(folderId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/folders/${folderId}/email`, body);
  }

  pieceLists(): Promise<unknown> {
    return this.get('/piece-lists');
  }

  createPieceList(list: JsonObject): Promise<unknown> {
    return this.post('/piece-lists', list);
  }

  updatePieceList(listId: string, list: JsonObject): Promise<unknown> {
    return this.put(path`/piece-lists/${listId}`, list);
  }

  archivePieceList(listId: string): Promise<unknown> {
    return this.post(path`/piece-lists/${listId}/archive`);
  }

  documents(archived: boolean, q?: string | null): Promise<unknown> {
    return this.get(withQuery('/documents', { archived: archived ? 1 : 0, q: given(q?.trim()) }));
  }

  document(documentId: string): Promise<unknown> {
    return this.get(path`/documents/${documentId}`);
  }

  importDocument(file: Blob, title: string, clientId?: string | null): Promise<unknown> {
    const headers: Record<string, string> = { 'x-document-title': encodeURIComponent(title) };
    if (clientId) headers['x-client-id'] = clientId;
    return this.wire.upload('pdf', '/documents', file, headers);
  }

  documentFile(documentId: string, versionId: string | number): Promise<Blob | null> {
    return this.wire.download(path`/documents/${documentId}/versions/${versionId}/file`);
  }

  signDocument(documentId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/documents/${documentId}/sign`, body);
  }

  archiveDocument(documentId: string): Promise<unknown> {
    return this.post(path`/documents/${documentId}/archive`);
  }

  documentEmailDraft(documentId: string): Promise<unknown> {
    return this.get(path`/documents/${documentId}/email-draft`);
  }

  prepareDocumentEmail(documentId: string, body: JsonObject): Promise<unknown> {
    return this.post(path`/documents/${documentId}/email`, body);
  }
}
