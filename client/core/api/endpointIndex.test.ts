import { describe, expect, it } from 'vitest';
import { ApiClient, SERVICE_AREAS } from './ApiClient';
import { Endpoints } from './endpoints';
import { ServiceTransport } from './transport';

// The endpoint index over every area: each method's HTTP method, path and kind of
// body. Path parameters are filled in order with distinct values, or with the row's
// own arguments; the network is a fetch that records what it is asked and answers an
// empty object (the transport itself is tested against a real server in ApiClient.test.ts).

type Body = 'none' | 'empty' | 'fields' | 'bytes';
type Row = [name: string, method: string, path: string, body: Body, args?: unknown[]];

const file = new Blob([new Uint8Array([1, 2, 3])], { type: 'application/pdf' });
const report = { id: 'r1', blob: file, capturedAt: '2026-01-31T08:15:00.000Z', durationMs: null };
const draft = {
  quoteId: null,
  localDraftId: 'd1',
  input: {},
  editedAt: '2026-01-31T08:15:00.000Z',
  baseEditedAt: null,
};

const INDEX: Row[] = [
  ['signup', 'POST', '/auth/signup', 'fields'],
  ['requestCode', 'POST', '/auth/login/request', 'fields'],
  ['verifyCode', 'POST', '/auth/login/verify', 'fields'],
  ['pair', 'POST', '/auth/pair', 'fields'],
  ['logout', 'POST', '/auth/logout', 'empty'],
  ['me', 'GET', '/me', 'none'],
  ['sendFeedback', 'POST', '/feedback', 'fields'],
  ['search', 'GET', '/search?q=id-1', 'none', ['id-1']],
  ['team', 'GET', '/team', 'none'],
  ['addFieldUser', 'POST', '/team/field-users', 'fields'],
  ['newPairingCode', 'POST', '/team/{userId}/pairing-code', 'empty'],
  ['disable', 'POST', '/team/{userId}/disable', 'empty'],
  ['home', 'GET', '/home', 'none'],
  ['hideHome', 'POST', '/home/hide', 'fields'],
  ['conservation', 'GET', '/conservation', 'none'],
  ['delayNotice', 'POST', '/missions/{missionId}/delay-notice', 'empty'],
  ['actions', 'GET', '/actions', 'none'],
  ['aiBudget', 'GET', '/ai/budget', 'none'],
  ['action', 'GET', '/actions/{actionId}', 'none'],
  ['approveAction', 'POST', '/actions/{actionId}/approve', 'fields'],
  ['cancelAction', 'POST', '/actions/{actionId}/cancel', 'empty'],
  ['rejectAction', 'POST', '/actions/{actionId}/reject', 'empty'],
  ['adjustAction', 'PUT', '/actions/{actionId}', 'fields'],
  ['prepareAgain', 'POST', '/actions/{actionId}/prepare-again', 'empty'],
  ['onboarding', 'GET', '/onboarding', 'none'],
  ['lookup', 'GET', '/company/lookup?siret=id-1', 'none'],
  ['saveIdentity', 'PUT', '/company/identity', 'fields'],
  ['saveTradePack', 'PUT', '/company/trade-pack', 'fields'],
  ['saveAccountant', 'PUT', '/company/accountant', 'fields'],
  ['saveMemory', 'PUT', '/company/memory', 'fields'],
  ['deferMemory', 'POST', '/onboarding/memory/later', 'empty'],
  ['proposeMemory', 'POST', '/company/memory/proposal', 'bytes', [file]],
  ['previewTaxes', 'POST', '/company/tax-settings/preview', 'fields'],
  ['confirmTaxes', 'POST', '/company/tax-settings', 'fields'],
  ['deferTaxes', 'POST', '/onboarding/taxes/later', 'empty'],
  ['saveSignature', 'PUT', '/company/signature', 'fields'],
  ['deferSignature', 'POST', '/onboarding/signature/later', 'empty'],
  ['signatureBlob', 'GET', '/company/signature', 'none'],
  ['stampBlob', 'GET', '/company/stamp', 'none'],
  ['clients', 'GET', '/clients', 'none', []],
  ['clientsWithSummary', 'GET', '/clients?summary=1', 'none', []],
  ['clientOverview', 'GET', '/clients/{clientId}/overview', 'none', ['id-1']],
  ['createClient', 'POST', '/clients', 'fields'],
  ['updateClient', 'PUT', '/clients/{clientId}', 'fields'],
  ['archiveClient', 'POST', '/clients/{clientId}/archive', 'empty'],
  ['restoreClient', 'POST', '/clients/{clientId}/restore', 'empty'],
  ['anonymizeClient', 'POST', '/clients/{clientId}/anonymize', 'empty'],
  ['catalog', 'GET', '/catalog', 'none', []],
  ['vatCategories', 'GET', '/catalog/vat-categories', 'none'],
  ['createItem', 'POST', '/catalog', 'fields'],
  ['updateItem', 'PUT', '/catalog/{itemId}', 'fields'],
  ['archiveItem', 'POST', '/catalog/{itemId}/archive', 'empty'],
  ['restoreItem', 'POST', '/catalog/{itemId}/restore', 'empty'],
  ['reception', 'POST', '/catalog/{itemId}/reception', 'fields'],
  ['recount', 'POST', '/catalog/{itemId}/recount', 'fields'],
  ['movements', 'GET', '/catalog/{itemId}/movements', 'none'],
  ['quotes', 'GET', '/quotes', 'none'],
  ['quote', 'GET', '/quotes/{quoteId}', 'none'],
  ['syncQuote', 'POST', '/quotes', 'fields', [draft]],
  ['discardQuote', 'POST', '/quotes/{quoteId}/discard', 'empty'],
  ['signAndStamp', 'POST', '/quotes/{quoteId}/sign', 'fields'],
  ['acceptQuote', 'POST', '/quotes/{quoteId}/accept', 'empty'],
  ['refuseQuote', 'POST', '/quotes/{quoteId}/refuse', 'empty'],
  ['cancelQuote', 'POST', '/quotes/{quoteId}/cancel', 'empty'],
  ['correctQuote', 'POST', '/quotes/{quoteId}/correct', 'empty'],
  ['quotePdf', 'GET', '/quotes/{quoteId}/pdf', 'none'],
  ['quoteEmailDraft', 'GET', '/quotes/{quoteId}/email-draft', 'none'],
  ['prepareQuoteEmail', 'POST', '/quotes/{quoteId}/email', 'fields'],
  ['invoiceFromQuote', 'POST', '/quotes/{quoteId}/invoice', 'empty'],
  ['depositFromQuote', 'POST', '/quotes/{quoteId}/deposit-invoice', 'empty'],
  ['invoices', 'GET', '/invoices', 'none'],
  ['invoice', 'GET', '/invoices/{invoiceId}', 'none'],
  ['createInvoice', 'POST', '/invoices', 'fields'],
  ['saveInvoice', 'PUT', '/invoices/{invoiceId}', 'fields'],
  ['saveDeposit', 'PUT', '/invoices/{invoiceId}', 'fields'],
  ['discardInvoice', 'POST', '/invoices/{invoiceId}/discard', 'empty'],
  ['issueInvoice', 'POST', '/invoices/{invoiceId}/issue', 'fields'],
  ['creditNote', 'POST', '/invoices/{invoiceId}/credit-notes', 'fields'],
  ['correctInvoice', 'POST', '/invoices/{invoiceId}/correct', 'empty'],
  ['recordPayment', 'POST', '/invoices/{invoiceId}/payments', 'fields'],
  ['cancelPayment', 'POST', '/invoices/{invoiceId}/payments/{paymentId}/cancel', 'empty'],
  ['setRemindersStopped', 'PUT', '/invoices/{invoiceId}/reminders', 'fields'],
  ['remindersMissingEmail', 'GET', '/reminders/missing-email', 'none'],
  ['invoicePdf', 'GET', '/invoices/{invoiceId}/pdf', 'none'],
  ['invoiceEmailDraft', 'GET', '/invoices/{invoiceId}/email-draft', 'none'],
  ['prepareInvoiceEmail', 'POST', '/invoices/{invoiceId}/email', 'fields'],
  ['quoteSettings', 'GET', '/quote-settings', 'none'],
  ['saveQuoteSettings', 'PUT', '/quote-settings', 'fields'],
  ['invoiceSettings', 'GET', '/invoice-settings', 'none'],
  ['saveInvoiceSettings', 'PUT', '/invoice-settings', 'fields'],
  ['setCounterStart', 'POST', '/invoice-settings/counter-start', 'fields'],
  ['dictateText', 'POST', '/quotes/dictation', 'fields'],
  ['dictateAudio', 'POST', '/quotes/dictation/audio', 'bytes', [file, 3]],
  ['microThresholds', 'GET', '/micro/thresholds', 'none', []],
  ['microLedger', 'GET', '/micro/receipts', 'none', []],
  ['ledgerExport', 'GET', '/micro/receipts/export.{format}?year=id-2', 'none'],
  ['microDeclaration', 'GET', '/micro/declaration', 'none', []],
  ['addReceipt', 'POST', '/micro/receipts', 'fields'],
  ['cancelReceipt', 'POST', '/micro/receipts/{receiptId}/cancel', 'empty'],
  ['declare', 'POST', '/micro/declarations', 'fields'],
  ['bankAvailable', 'GET', '/bank/available', 'none'],
  ['bankAccounts', 'GET', '/bank/accounts', 'none'],
  ['createBankAccount', 'POST', '/bank/accounts', 'fields'],
  ['bankPreview', 'POST', '/bank/imports/preview', 'fields'],
  ['bankImport', 'POST', '/bank/imports', 'fields'],
  ['bankImports', 'GET', '/bank/imports', 'none'],
  ['withdrawBankImport', 'POST', '/bank/imports/{importId}/withdraw', 'empty'],
  ['bankToMatch', 'GET', '/bank/to-match', 'none'],
  ['matchBankLine', 'POST', '/bank/lines/{lineId}/match', 'fields'],
  ['unmatchBank', 'POST', '/bank/matches/{matchId}/cancel', 'empty'],
  ['urssafPaid', 'POST', '/bank/urssaf-paid', 'fields'],
  ['vatPaid', 'POST', '/bank/vat-paid', 'fields'],
  ['expenses', 'GET', '/expenses?from=id-1&to=id-2', 'none'],
  ['addExpense', 'POST', '/expenses/entries', 'fields'],
  ['deleteExpense', 'DELETE', '/expenses/entries/{entryId}', 'none'],
  ['classifyExpense', 'PUT', '/expenses/{source}/{id}/classification', 'fields'],
  ['linkExpense', 'POST', '/expenses/links', 'fields'],
  ['unlinkExpense', 'DELETE', '/expenses/links/{linkId}', 'none'],
  ['expensesExport', 'GET', '/analytics/export-frais.csv?from=id-1&to=id-2', 'none'],
  ['analytics', 'GET', '/analytics?from=id-1&to=id-2', 'none'],
  ['analyticsExport', 'GET', '/analytics/export.{format}?from=id-2&to=id-3', 'none'],
  ['analyticsInsights', 'GET', '/analytics/insights?from=id-1&to=id-2', 'none'],
  ['analyzeMonth', 'POST', '/analytics/insights', 'fields'],
  ['exportAccountant', 'GET', '/exports/accountant.zip?month=2026-03', 'none', [{ month: '2026-03' }]],
  ['einvoiceStatus', 'GET', '/einvoice/status', 'none'],
  ['einvoiceActivate', 'POST', '/einvoice/activation', 'empty'],
  ['einvoiceDirectory', 'POST', '/einvoice/directory', 'empty'],
  ['einvoiceRefresh', 'POST', '/einvoice/refresh', 'empty'],
  ['einvoiceDisconnect', 'POST', '/einvoice/disconnect', 'empty'],
  ['einvoiceReports', 'GET', '/einvoice/reports', 'none'],
  ['retryReport', 'POST', '/einvoice/reports/{reportId}/retry', 'empty'],
  ['setVatPeriod', 'PUT', '/settings/vat-period', 'fields'],
  ['einvoiceCheck', 'POST', '/invoices/{invoiceId}/einvoice-check', 'fields'],
  ['einvoiceSend', 'POST', '/invoices/{invoiceId}/einvoice/send', 'empty'],
  ['receivedInvoices', 'GET', '/received-invoices', 'none'],
  ['receivedInvoice', 'GET', '/received-invoices/{id}', 'none'],
  ['receivedInvoicePdf', 'GET', '/received-invoices/{id}/pdf', 'none'],
  ['sendReceivedStatus', 'POST', '/received-invoices/{id}/status', 'fields'],
  ['cancelReceivedStatus', 'POST', '/received-invoices/{id}/status/cancel', 'empty'],
  ['unblockReceivedStatus', 'POST', '/received-invoices/{id}/status/unblock', 'empty'],
  ['missions', 'GET', '/missions?state=id-1', 'none'],
  ['mission', 'GET', '/missions/{missionId}', 'none'],
  ['createMission', 'POST', '/missions', 'fields'],
  ['updateMission', 'PUT', '/missions/{missionId}', 'fields'],
  ['missionStatus', 'POST', '/missions/{missionId}/status', 'fields'],
  ['missionDraft', 'GET', '/quotes/{quoteId}/mission-draft', 'none'],
  ['planningWeek', 'GET', '/planning/week?start=id-1', 'none'],
  ['planningSettings', 'GET', '/planning/settings', 'none'],
  ['savePlanningSettings', 'PUT', '/planning/settings', 'fields'],
  ['calendars', 'GET', '/planning/calendars', 'none'],
  ['addCalendar', 'POST', '/planning/calendars', 'fields'],
  ['removeCalendar', 'POST', '/planning/calendars/{calendarId}/remove', 'empty'],
  ['refreshCalendar', 'POST', '/planning/calendars/{calendarId}/refresh', 'empty'],
  ['agendaFeed', 'GET', '/agenda/feed', 'none'],
  ['setAgendaFeedTitles', 'PUT', '/agenda/feed', 'fields'],
  ['renewAgendaFeed', 'POST', '/agenda/feed/renew', 'empty'],
  ['revokeAgendaFeed', 'POST', '/agenda/feed/revoke', 'empty'],
  ['fieldMissions', 'GET', '/field/missions', 'none'],
  ['fieldMission', 'GET', '/field/missions/{missionId}', 'none'],
  ['sendReport', 'POST', '/missions/{missionId}/reports', 'bytes', ['id-1', report]],
  ['missionReports', 'GET', '/missions/{missionId}/reports', 'none'],
  ['reportContent', 'GET', '/missions/{missionId}/reports/{reportId}/content', 'none'],
  ['retryTranscript', 'POST', '/missions/{missionId}/reports/{reportId}/transcript/retry', 'empty'],
  ['fileReportToFolder', 'POST', '/missions/{missionId}/reports/{reportId}/file-to-folder', 'fields'],
  ['applySuggestion', 'POST', '/missions/{missionId}/suggestions/{suggestionId}/apply', 'fields'],
  ['dismissSuggestion', 'POST', '/missions/{missionId}/suggestions/{suggestionId}/dismiss', 'empty'],
  ['requests', 'GET', '/requests?etat=actives', 'none', []],
  ['requestsCount', 'GET', '/requests/count', 'none'],
  ['request', 'GET', '/requests/{requestId}', 'none'],
  ['openRequest', 'POST', '/requests/{requestId}/open', 'empty'],
  ['readRequest', 'POST', '/requests/{requestId}/read', 'empty'],
  ['ignoreRequest', 'POST', '/requests/{requestId}/ignore', 'empty'],
  ['reopenRequest', 'POST', '/requests/{requestId}/reopen', 'empty'],
  ['saveRequestContact', 'PUT', '/requests/{requestId}/contact', 'fields'],
  ['requestClient', 'POST', '/requests/{requestId}/client', 'empty'],
  ['requestQuote', 'POST', '/requests/{requestId}/quote', 'empty'],
  ['pasteRequest', 'POST', '/requests/paste', 'fields'],
  ['inboundAddress', 'GET', '/requests/inbound', 'none'],
  ['renewInboundAddress', 'POST', '/requests/inbound/renew', 'empty'],
  ['revokeInboundAddress', 'POST', '/requests/inbound/revoke', 'empty'],
  ['setInboundSenders', 'PUT', '/requests/inbound/senders', 'fields'],
  ['requestLink', 'GET', '/requests/link', 'none'],
  ['renewRequestLink', 'POST', '/requests/link/renew', 'empty'],
  ['revokeRequestLink', 'POST', '/requests/link/revoke', 'empty'],
  ['requestReply', 'GET', '/requests/{requestId}/reply', 'none'],
  ['createRequestReply', 'POST', '/requests/{requestId}/reply', 'fields'],
  ['requestReplyNext', 'POST', '/requests/{requestId}/reply/next', 'fields'],
  ['folders', 'GET', '/folders?archived=0', 'none', [false]],
  ['folder', 'GET', '/folders/{folderId}', 'none'],
  ['openFolder', 'POST', '/folders', 'fields'],
  ['archiveFolder', 'POST', '/folders/{folderId}/archive', 'empty'],
  ['addFolderPiece', 'POST', '/folders/{folderId}/pieces', 'fields'],
  ['removeFolderPiece', 'POST', '/folders/{folderId}/pieces/{pieceId}/remove', 'empty'],
  ['decidePiece', 'POST', '/folders/{folderId}/pieces/{pieceId}/decision', 'fields'],
  ['folderFile', 'GET', '/folders/{folderId}/files/{fileId}', 'none'],
  ['folderZip', 'GET', '/folders/{folderId}/zip', 'none'],
  ['signFolderFile', 'POST', '/folders/{folderId}/files/{fileId}/sign', 'empty'],
  ['recheckFolderFile', 'POST', '/folders/{folderId}/files/{fileId}/recheck', 'empty'],
  ['eraseFolderFile', 'POST', '/folders/{folderId}/files/{fileId}/erase', 'empty'],
  ['folderLink', 'GET', '/folders/{folderId}/link', 'none'],
  ['newFolderLink', 'POST', '/folders/{folderId}/link', 'empty'],
  ['revokeFolderLink', 'POST', '/folders/{folderId}/link/revoke', 'empty'],
  ['depotEmailDraft', 'GET', '/folders/{folderId}/email-draft', 'none'],
  ['prepareDepotEmail', 'POST', '/folders/{folderId}/email', 'fields'],
  ['pieceLists', 'GET', '/piece-lists', 'none'],
  ['createPieceList', 'POST', '/piece-lists', 'fields'],
  ['updatePieceList', 'PUT', '/piece-lists/{listId}', 'fields'],
  ['archivePieceList', 'POST', '/piece-lists/{listId}/archive', 'empty'],
  ['documents', 'GET', '/documents?archived=0', 'none', [false]],
  ['document', 'GET', '/documents/{documentId}', 'none'],
  ['importDocument', 'POST', '/documents', 'bytes', [file, 'Bail']],
  ['documentFile', 'GET', '/documents/{documentId}/versions/{versionId}/file', 'none'],
  ['signDocument', 'POST', '/documents/{documentId}/sign', 'fields'],
  ['archiveDocument', 'POST', '/documents/{documentId}/archive', 'empty'],
  ['documentEmailDraft', 'GET', '/documents/{documentId}/email-draft', 'none'],
  ['prepareDocumentEmail', 'POST', '/documents/{documentId}/email', 'fields'],
];

type Sent = { url: string; method: string; body: string | null };

function recordingClient(sent: Sent[]): ApiClient {
  const fetch = async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const body = init?.body ?? null;
    sent.push({
      url: String(input),
      method: init?.method ?? 'GET',
      body: typeof body === 'string' || body === null ? body : 'bytes',
    });
    return new Response('{}', { status: 200, headers: { 'content-type': 'application/json' } });
  };
  const storage = { getItem: () => 'jeton', setItem: () => {}, removeItem: () => {} };
  return new ApiClient({ baseUrl: 'http://service.test', storage, fetch });
}

describe('endpoint index', () => {
  it.each(INDEX)('%s: %s %s', async (name, method, template, body, given) => {
    const sent: Sent[] = [];
    const api = recordingClient(sent) as unknown as Record<string, (...args: unknown[]) => Promise<unknown>>;
    const call = api[name];
    expect(call, `${name} exists`).toBeTypeOf('function');
    const args = given ?? ['id-1', 'id-2', 'id-3'];
    let next = 0;
    const path = template.replace(/\{[a-zA-Z]+\}/g, () => String(args[next++] ?? ''));
    // Answers the client reads (identity, token, lists) fail on an empty object; only the request matters here.
    await call?.apply(api, args).catch(() => undefined);
    expect(sent).toHaveLength(1);
    expect({ method: sent[0]?.method, url: sent[0]?.url }).toEqual({ method, url: `http://service.test${path}` });
    if (body === 'none') expect(sent[0]?.body).toBeNull();
    if (body === 'empty') expect(sent[0]?.body).toBe('{}');
    if (body === 'fields') expect(sent[0]?.body).not.toBeNull();
    if (body === 'bytes') expect(sent[0]?.body).toBe('bytes');
  });

  // The client is put together from its areas: no endpoint is left out of the table, and
  // none is lost or shadowed by another area's method of the same name.
  it('holds every endpoint of the client, each from exactly one area', () => {
    const api = recordingClient([]);
    const session = ['hasSession', 'clockOffset', 'onUnauthorized', 'onReachable'];
    const methods = Object.keys(api).sort();
    expect(INDEX.map(([name]) => name).sort()).toEqual(methods.filter((name) => !session.includes(name)));
    const at = new Endpoints(
      new ServiceTransport({
        baseUrl: 'http://service.test',
        storage: { getItem: () => null, setItem: () => {}, removeItem: () => {} },
      }),
    );
    const byArea = Object.values(SERVICE_AREAS).flatMap((calls) => Object.keys(calls(at)));
    expect(byArea.sort()).toEqual(methods);
  });
});
