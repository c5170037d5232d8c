import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiClient } from './ApiClient';
import { ApiError, fieldIssues } from './ApiError';
import { correctedInstant } from './clock';
import { PathParameterError } from './paths';
import { SESSION_KEY, ServiceTransport } from './transport';

// Every test talks to a real HTTP server on a loopback port; it records the
// requests and answers through the handler each test sets.

type Received = { method: string; url: string; headers: IncomingMessage['headers']; body: Buffer };
type Handler = (request: Received, response: ServerResponse) => void;

const received: Received[] = [];
let handler: Handler;

const reply = (
  response: ServerResponse,
  status: number,
  body?: unknown,
  headers: Record<string, string> = {},
): void => {
  if (body === undefined) {
    response.writeHead(status, headers);
    response.end();
    return;
  }
  response.writeHead(status, { 'content-type': 'application/json', ...headers });
  response.end(typeof body === 'string' ? body : JSON.stringify(body));
};

const server = createServer((request, response) => {
  const chunks: Buffer[] = [];
  request.on('data', (chunk: Buffer) => chunks.push(chunk));
  request.on('end', () => {
    const entry = {
      method: request.method ?? '',
      url: request.url ?? '',
      headers: request.headers,
      body: Buffer.concat(chunks),
    };
    received.push(entry);
    handler(entry, response);
  });
});
await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
const baseUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;

afterAll(async () => {
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
});

function memoryStorage(token?: string) {
  const items = new Map<string, string>(token ? [[SESSION_KEY, token]] : []);
  return {
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
    removeItem: (key: string) => void items.delete(key),
  };
}

let storage: ReturnType<typeof memoryStorage>;
let api: ApiClient;

beforeEach(() => {
  received.length = 0;
  handler = (_request, response) => reply(response, 200, {});
  storage = memoryStorage('jeton-a');
  api = new ApiClient({ baseUrl: `${baseUrl}/`, storage });
});

async function failure(call: Promise<unknown>): Promise<ApiError> {
  const error = await call.then(
    () => null,
    (thrown: unknown) => thrown,
  );
  if (!(error instanceof ApiError)) throw new Error(`expected an ApiError, got ${String(error)}`);
  return error;
}

const fields = (error: ApiError) => ({ status: error.status, code: error.code, retryAfterMs: error.retryAfterMs });
const hold: Handler = () => {};
/** Until the server has received `count` requests. */
const arrived = (count: number) => vi.waitFor(() => expect(received).toHaveLength(count));

describe('requests as sent', () => {
  const blob = (type: string) => new Blob([new Uint8Array([1, 2, 3])], { type });
  type Shape = [label: string, call: (api: ApiClient) => Promise<unknown>, method: string, url: string, body?: unknown];
  const shapes: Shape[] = [
    ['search encodes its text', (a) => a.search('a&b c/é?'), 'GET', '/search?q=a%26b%20c%2F%C3%A9%3F'],
    ['path parameters are encoded', (a) => a.disable('x/../y'), 'POST', '/team/x%2F..%2Fy/disable', {}],
    ['an empty-object body is still sent', (a) => a.acceptQuote('q1'), 'POST', '/quotes/q1/accept', {}],
    [
      'sign-up',
      (a) => a.signup({ organizationName: 'O', displayName: 'D', email: 'e@x.fr' }),
      'POST',
      '/auth/signup',
      { organizationName: 'O', displayName: 'D', email: 'e@x.fr' },
    ],
    [
      'reception without a note sends no note key',
      (a) => a.reception('i1', '2', ''),
      'POST',
      '/catalog/i1/reception',
      { quantity: '2' },
    ],
    [
      'reception with a note',
      (a) => a.reception('i1', '2,5', 'livraison'),
      'POST',
      '/catalog/i1/reception',
      { quantity: '2,5', note: 'livraison' },
    ],
    [
      'a bank account never sends its last digits',
      (a) => a.createBankAccount('Pro'),
      'POST',
      '/bank/accounts',
      { name: 'Pro', last4: null },
    ],
    ['archived clients', (a) => a.clientsWithSummary(true), 'GET', '/clients?summary=1&archived=1'],
    [
      'client overview section',
      (a) => a.clientOverview('c1', 'factures'),
      'GET',
      '/clients/c1/overview?section=factures',
    ],
    [
      'dictated text without suggestion',
      (a) => a.dictateText('deux prises', null),
      'POST',
      '/quotes/dictation',
      { text: 'deux prises' },
    ],
    ['ledger export', (a) => a.ledgerExport('csv', 2026), 'GET', '/micro/receipts/export.csv?year=2026'],
    ['thresholds without a year', (a) => a.microThresholds(), 'GET', '/micro/thresholds'],
    [
      'expenses over a period',
      (a) => a.expenses('2026-01-01', '2026-01-31'),
      'GET',
      '/expenses?from=2026-01-01&to=2026-01-31',
    ],
    ['deleting an expense has no body', (a) => a.deleteExpense('e1'), 'DELETE', '/expenses/entries/e1'],
    [
      'classifying a bank row',
      (a) => a.classifyExpense('bank', 'l1', { category: 'X' }),
      'PUT',
      '/expenses/bank/l1/classification',
      { category: 'X' },
    ],
    [
      'accountant export by month with folders',
      (a) => a.exportAccountant({ month: '2026-03', folders: true }),
      'GET',
      '/exports/accountant.zip?month=2026-03&folders=1',
    ],
    [
      'accountant export by year',
      (a) => a.exportAccountant({ year: 2025 }),
      'GET',
      '/exports/accountant.zip?year=2025',
    ],
    ['missions by state', (a) => a.missions('OPEN'), 'GET', '/missions?state=OPEN'],
    ['ignored requests', (a) => a.requests(true), 'GET', '/requests?etat=ignorees'],
    ['active requests', (a) => a.requests(false), 'GET', '/requests?etat=actives'],
    ['folders of a client', (a) => a.folders(false, 'c 1', null), 'GET', '/folders?archived=0&clientId=c%201'],
    ['documents with a trimmed search', (a) => a.documents(true, '  bail '), 'GET', '/documents?archived=1&q=bail'],
    ['documents with a blank search', (a) => a.documents(false, '   '), 'GET', '/documents?archived=0'],
    [
      'adjusting an action',
      (a) => a.adjustAction('a1', 'Objet', 'Texte'),
      'PUT',
      '/actions/a1',
      { subject: 'Objet', text: 'Texte' },
    ],
    ['cancelling a payment', (a) => a.cancelPayment('f1', 'p1'), 'POST', '/invoices/f1/payments/p1/cancel', {}],
    [
      'a new quote from a device draft',
      (a) =>
        a.syncQuote({ quoteId: null, localDraftId: 'd1', input: { note: 'n' }, editedAt: 'T1', baseEditedAt: null }),
      'POST',
      '/quotes',
      { note: 'n', editedAt: 'T1', baseEditedAt: null, localDraftId: 'd1' },
    ],
    [
      'an update of a synchronised draft',
      (a) =>
        a.syncQuote({ quoteId: 'q1', localDraftId: 'd1', input: { note: 'n' }, editedAt: 'T2', baseEditedAt: 'T1' }),
      'PUT',
      '/quotes/q1',
      { note: 'n', editedAt: 'T2', baseEditedAt: 'T1' },
    ],
    [
      'received-invoice status',
      (a) => a.unblockReceivedStatus('r1'),
      'POST',
      '/received-invoices/r1/status/unblock',
      {},
    ],
    ['document file version', (a) => a.documentFile('d1', 3), 'GET', '/documents/d1/versions/3/file'],
    [
      'dictated audio with a suggestion',
      (a) => a.dictateAudio(blob(''), 12.5, 's 1'),
      'POST',
      '/quotes/dictation/audio?suggestionId=s%201',
    ],
  ];

  it.each(shapes)('%s', async (_label, call, method, url, body) => {
    handler = (request, response) =>
      reply(response, 200, request.url.startsWith('/missions') ? [] : { id: 'q1', editedAt: 'T', clients: [] });
    // Most answers' contracts refuse this one; only the request matters here.
    await call(api).catch(() => undefined);
    const [request] = received;
    expect({ method: request?.method, url: request?.url }).toEqual({ method, url });
    const text = request?.body.toString() ?? '';
    if (body === undefined) {
      if (method === 'GET' || method === 'DELETE') expect(text).toBe('');
    } else {
      expect(request?.headers['content-type']).toBe('application/json');
      expect(JSON.parse(text)).toEqual(body);
    }
  });

  it.each(['', '.', '..'])('refuses the path parameter %j before sending anything', async (id) => {
    await expect(api.quotePdf(id)).rejects.toBeInstanceOf(PathParameterError);
    await expect(api.disable(id)).rejects.toBeInstanceOf(PathParameterError);
    expect(received).toHaveLength(0);
  });

  it('carries the stored token, and none without a session', async () => {
    handler = (_request, response) => reply(response, 200, []);
    await api.team();
    storage.removeItem(SESSION_KEY);
    await api.team();
    expect(received.map((request) => request.headers.authorization)).toEqual(['Bearer jeton-a', undefined]);
    expect(received[0]?.headers['content-type']).toBeUndefined();
  });

  type Upload = [
    label: string,
    call: (api: ApiClient) => Promise<unknown>,
    headers: Record<string, string | undefined>,
  ];
  const uploads: Upload[] = [
    [
      'a field report',
      (a) =>
        a.sendReport('m1', {
          id: 'r1',
          blob: blob('audio/ogg'),
          capturedAt: '2026-01-31T08:15:00.000Z',
          durationMs: 4200,
        }),
      {
        'content-type': 'audio/ogg',
        'x-report-id': 'r1',
        'x-captured-at': '2026-01-31T08:15:00.000Z',
        'x-duration-ms': '4200',
      },
    ],
    [
      'a photo without type or duration',
      (a) => a.sendReport('m1', { id: 'r2', blob: blob(''), capturedAt: '2026-01-31T08:15:00.000Z', durationMs: null }),
      { 'content-type': 'application/octet-stream', 'x-duration-ms': undefined },
    ],
    [
      'a document to sign',
      (a) => a.importDocument(blob('text/plain'), 'Bail « 2026 »', 'c1'),
      {
        'content-type': 'application/pdf',
        'x-document-title': encodeURIComponent('Bail « 2026 »'),
        'x-client-id': 'c1',
      },
    ],
    ['a document for no client', (a) => a.importDocument(blob(''), 'Bail', null), { 'x-client-id': undefined }],
    [
      'a dictation without type',
      (a) => a.dictateAudio(blob(''), 12.5),
      { 'content-type': 'audio/webm', 'x-audio-seconds': '12.5' },
    ],
    ['old invoices for the memory', (a) => a.proposeMemory(blob('')), { 'content-type': 'application/pdf' }],
  ];

  it.each(uploads)('upload headers: %s', async (_label, call, headers) => {
    await call(api).catch(() => undefined);
    const [request] = received;
    expect(request?.method).toBe('POST');
    expect([...(request?.body ?? [])]).toEqual([1, 2, 3]);
    expect(request?.headers.authorization).toBe('Bearer jeton-a');
    for (const [name, value] of Object.entries(headers)) expect(request?.headers[name]).toBe(value);
  });
});

describe('answers and failures', () => {
  it('a 204 gives nothing and a 2xx that is not JSON gives an empty object', async () => {
    handler = (_request, response) => reply(response, 204);
    expect(await api.archiveClient('c1')).toBeUndefined();
    handler = (_request, response) => reply(response, 200, '<html>proxy</html>', { 'content-type': 'text/html' });
    expect(await new ServiceTransport({ baseUrl, storage }).json('GET', '/home')).toEqual({});
  });

  type Failing = [label: string, status: number, body: unknown, code: string];
  const failing: Failing[] = [
    ['the service code', 404, { error: 'CLIENT_INTROUVABLE' }, 'CLIENT_INTROUVABLE'],
    ['no body', 500, undefined, 'ERREUR'],
    ['a body that is not JSON', 502, 'Bad Gateway', 'ERREUR'],
    ['an object without error', 400, { issues: [] }, 'ERREUR'],
    ['a code that is not text', 409, { error: 42 }, '42'],
    ['an array body', 400, ['error'], 'ERREUR'],
  ];
  it.each(failing)('an error answer with %s', async (_label, status, body, code) => {
    handler = (_request, response) => reply(response, status, body);
    expect(fields(await failure(api.quote('q1')))).toEqual({ status, code, retryAfterMs: undefined });
  });

  it('a 400 names its refused fields, first message per field, malformed entries left out', async () => {
    const issues = [
      { path: 'email', message: 'adresse email invalide' },
      { path: 'lines.1.label', message: 'vide' },
      { path: 'email', message: 'trop long' },
      { path: 3, message: 'x' },
      'siren',
    ];
    handler = (_request, response) => reply(response, 400, { error: 'INVALIDE', issues });
    const error = await failure(api.createClient({}));
    expect(error.issues).toHaveLength(3);
    expect(fieldIssues(error)).toEqual({ email: 'adresse email invalide', 'lines.1.label': 'vide' });
    handler = (_request, response) => reply(response, 409, { error: 'CONFLIT', issues });
    expect((await failure(api.createClient({}))).issues).toEqual([]);
  });

  it.each([
    ['30', 30_000],
    ['1.5', 1_500],
    ['0', undefined],
    ['-4', undefined],
    ['Wed, 21 Oct 2026 07:28:00 GMT', undefined],
    [undefined, undefined],
  ])('a 429 with retry-after %s', async (header, retryAfterMs) => {
    handler = (_request, response) =>
      reply(response, 429, { error: 'TROP_D_ESSAIS' }, header === undefined ? {} : { 'retry-after': header });
    expect(fields(await failure(api.requestCode('a@b.fr')))).toEqual({
      status: 429,
      code: 'TROP_D_ESSAIS',
      retryAfterMs,
    });
  });

  it('only JSON requests and binary uploads report retry-after', async () => {
    handler = (_request, response) => reply(response, 429, { error: 'TROP_D_ENVOIS' }, { 'retry-after': '30' });
    const report = { id: 'r1', blob: new Blob(['x']), capturedAt: '2026-01-31T08:15:00.000Z', durationMs: null };
    expect((await failure(api.sendReport('m1', report))).retryAfterMs).toBe(30_000);
    expect((await failure(api.importDocument(new Blob(['x']), 'Bail'))).retryAfterMs).toBeUndefined();
    expect((await failure(api.dictateAudio(new Blob(['x']), 3))).retryAfterMs).toBeUndefined();
  });

  it('a refused connection reads as no answer', async () => {
    const offline = new ApiClient({ baseUrl: 'http://127.0.0.1:9', storage });
    expect(fields(await failure(offline.home()))).toEqual({ status: 0, code: 'RESEAU', retryAfterMs: undefined });
    expect(fields(await failure(offline.quotePdf('q1')))).toEqual({
      status: 0,
      code: 'RESEAU',
      retryAfterMs: undefined,
    });
  });

  it('an answer that breaks what the client relies on fails instead of reading as empty', async () => {
    handler = (_request, response) => reply(response, 200, { quotes: 'none' });
    expect((await failure(api.quotes())).code).toBe('ERREUR');
  });

  // Every area reads its answers by its contract: a broken one is the service's failure.
  it.each<[string, (a: ApiClient) => Promise<unknown>, number, unknown]>([
    ['a team that is not a list', (a) => a.team(), 200, { members: [] }],
    ['an onboarding state without its completion', (a) => a.onboarding(), 200, { nextStep: null }],
    ['a record that is not JSON', (a) => a.clientOverview('c1'), 200, '<html>proxy</html>'],
    ['no record where one is expected', (a) => a.invoice('f1'), 204, undefined],
    ['a home of the wrong form', (a) => a.home(), 200, { radarCandidates: 'none' }],
  ])('%s fails as ERREUR 200', async (_label, call, status, body) => {
    handler = (_request, response) => reply(response, status, body);
    expect(fields(await failure(call(api)))).toEqual({ status: 200, code: 'ERREUR', retryAfterMs: undefined });
  });

  // The write is done once the service answers: an answer this program cannot read is none,
  // never a failure that would tell the owner nothing was recorded.
  it.each<[string, (a: ApiClient) => Promise<unknown>]>([
    ['a stock entry', (a) => a.reception('i1', '3')],
    ['an acceptance', (a) => a.acceptQuote('q1')],
    ['an approval', (a) => a.approveAction('a1', 'a'.repeat(64))],
    ['an issuing', (a) => a.issueInvoice('f1', { updatedAt: '2026-03-14T09:00:00.000Z', totalTtcCents: 0 })],
    ['a payment', (a) => a.recordPayment('f1', { paidOn: '2026-03-14', method: 'VIREMENT', amountCents: 9000 })],
  ])('%s the service recorded with an unreadable answer gives none', async (_label, call) => {
    handler = (_request, response) => reply(response, 200, { stock: { state: 'NOUVEL_ETAT' }, reserved: 'plenty' });
    expect(await call(api)).toBeNull();
  });
});

describe('time-outs and aborts', () => {
  it('a request slower than its time-out fails as no answer, not as aborted', async () => {
    handler = hold;
    const wire = new ServiceTransport({ baseUrl, storage });
    expect(fields(await failure(wire.json('GET', '/me', { timeoutMs: 50 })))).toEqual({
      status: 0,
      code: 'RESEAU',
      retryAfterMs: undefined,
    });
  });

  it('a time-out during a slow body still fails, rather than returning a half body', async () => {
    handler = (_request, response) => {
      response.writeHead(200, { 'content-type': 'application/json' });
      response.write('{"clients": [');
    };
    const wire = new ServiceTransport({ baseUrl, storage });
    expect((await failure(wire.json('GET', '/clients', { timeoutMs: 80 }))).code).toBe('RESEAU');
  });

  it('a search aborted by its caller fails as aborted', async () => {
    handler = hold;
    const controller = new AbortController();
    const searching = failure(api.search('dupont', controller.signal));
    await arrived(1);
    controller.abort();
    expect(fields(await searching)).toEqual({ status: 0, code: 'ARRETE', retryAfterMs: undefined });
  });

  it('an already aborted signal fails at once and sends nothing', async () => {
    // Every request leaves through the client's fetch: none called, none sent.
    const fetched: string[] = [];
    const watched = new ApiClient({
      baseUrl,
      storage,
      fetch: (input, init) => (fetched.push(String(input)), globalThis.fetch(input, init)),
    });
    const controller = new AbortController();
    controller.abort();
    expect((await failure(watched.search('dupont', controller.signal))).code).toBe('ARRETE');
    const report = { id: 'r1', blob: new Blob(['x']), capturedAt: '2026-01-31T08:15:00.000Z', durationMs: null };
    expect((await failure(watched.sendReport('m1', report, controller.signal))).code).toBe('ARRETE');
    expect(fetched).toEqual([]);
  });
});

describe('session', () => {
  it('a 401 to the current token ends the session and tells the listeners in order', async () => {
    const heard: string[] = [];
    api.onUnauthorized(() => heard.push('first'));
    const removeSecond = api.onUnauthorized(() => heard.push('second'));
    api.onUnauthorized(() => heard.push('third'));
    removeSecond();
    handler = (_request, response) => reply(response, 401, { error: 'SESSION_EXPIREE' });
    expect(fields(await failure(api.team()))).toEqual({
      status: 401,
      code: 'SESSION_EXPIREE',
      retryAfterMs: undefined,
    });
    expect(api.hasSession()).toBe(false);
    expect(heard).toEqual(['first', 'third']);
  });

  it('a late 401 carrying an old token leaves the new session alone', async () => {
    let heard = 0;
    api.onUnauthorized(() => (heard += 1));
    const pending: ServerResponse[] = [];
    handler = (_request, response) => pending.push(response);
    const late = failure(api.team());
    await arrived(1);
    storage.setItem(SESSION_KEY, 'jeton-b');
    if (pending[0]) reply(pending[0], 401, { error: 'SESSION_EXPIREE' });
    expect((await late).status).toBe(401);
    expect(storage.getItem(SESSION_KEY)).toBe('jeton-b');
    expect(heard).toBe(0);
  });

  it('a 401 to a call sent without token changes nothing', async () => {
    storage.removeItem(SESSION_KEY);
    let heard = 0;
    api.onUnauthorized(() => (heard += 1));
    handler = (_request, response) => reply(response, 401, { error: 'CODE_INVALIDE' });
    await failure(api.verifyCode('a@b.fr', '123456'));
    expect(heard).toBe(0);
  });

  // A second press on "Me connecter" while the home loads sends the used code again:
  // its 401 speaks of that code, never of the session the first press opened.
  it.each<[string, (a: ApiClient) => Promise<unknown>]>([
    ['sign-up', (a) => a.signup({ organizationName: 'O', displayName: 'D', email: 'a@b.fr' })],
    ['code request', (a) => a.requestCode('a@b.fr')],
    ['code check', (a) => a.verifyCode('a@b.fr', '123456')],
    ['pairing', (a) => a.pair('ABCD2345')],
  ])('%s carries no session token, and its 401 leaves the current session alone', async (_label, call) => {
    let heard = 0;
    api.onUnauthorized(() => (heard += 1));
    handler = (_request, response) => reply(response, 401, { error: 'CODE_INVALIDE' });
    expect(fields(await failure(call(api)))).toEqual({ status: 401, code: 'CODE_INVALIDE', retryAfterMs: undefined });
    expect(received[0]?.headers.authorization).toBeUndefined();
    expect(storage.getItem(SESSION_KEY)).toBe('jeton-a');
    expect(heard).toBe(0);
  });

  it('signing in and pairing store the token the next calls carry', async () => {
    storage.removeItem(SESSION_KEY);
    handler = (request, response) =>
      reply(response, 200, {
        token: request.url === '/auth/pair' ? 'jeton-terrain' : 'jeton-c',
        expiresAt: '2026-02-01T00:00:00.000Z',
      });
    await api.verifyCode('a@b.fr', '123456');
    expect(JSON.parse(received[0]?.body.toString() ?? '')).toEqual({ email: 'a@b.fr', code: '123456' });
    expect(storage.getItem(SESSION_KEY)).toBe('jeton-c');
    await api.pair('ABCD2345');
    expect(storage.getItem(SESSION_KEY)).toBe('jeton-terrain');
    expect(api.hasSession()).toBe(true);
  });

  it('signing out removes the token even offline, and tells no listener', async () => {
    let heard = 0;
    api.onUnauthorized(() => (heard += 1));
    handler = (_request, response) => reply(response, 401, { error: 'SESSION_EXPIREE' });
    await api.logout();
    expect(received[0]?.url).toBe('/auth/logout');
    expect(JSON.parse(received[0]?.body.toString() ?? '')).toEqual({});
    expect(api.hasSession()).toBe(false);

    storage.setItem(SESSION_KEY, 'jeton-b');
    const offline = new ApiClient({ baseUrl: 'http://127.0.0.1:9', storage });
    await offline.logout();
    expect(offline.hasSession()).toBe(false);
    expect(heard).toBe(0);
  });
});

describe('downloads', () => {
  it('give the bytes with their media type', async () => {
    handler = (_request, response) => {
      response.writeHead(200, { 'content-type': 'application/pdf' });
      response.end(Buffer.from('%PDF-1.7'));
    };
    const file = await api.quotePdf('q1');
    expect(file?.type).toBe('application/pdf');
    expect(await file?.text()).toBe('%PDF-1.7');
    expect(received[0]?.headers.authorization).toBe('Bearer jeton-a');
  });

  it.each([404, 409])('give null for %i', async (status) => {
    handler = (_request, response) => reply(response, status, { error: 'PAS_ENCORE' });
    expect(await api.invoicePdf('f1')).toBeNull();
  });

  it('fail with ERREUR for other statuses, whatever the body says', async () => {
    handler = (_request, response) => reply(response, 500, { error: 'PANNE' });
    expect(fields(await failure(api.folderZip('d1')))).toEqual({
      status: 500,
      code: 'ERREUR',
      retryAfterMs: undefined,
    });
  });

  it('end the session on 401', async () => {
    handler = (_request, response) => reply(response, 401, { error: 'SESSION_EXPIREE' });
    expect(fields(await failure(api.signatureBlob()))).toEqual({
      status: 401,
      code: 'ERREUR',
      retryAfterMs: undefined,
    });
    expect(api.hasSession()).toBe(false);
  });

  it('a purged report content gives null; other failures stay failures', async () => {
    handler = (_request, response) => reply(response, 410, { error: 'PURGE' });
    expect(await api.reportContent('m1', 'r1')).toBeNull();
    expect(received[0]?.url).toBe('/missions/m1/reports/r1/content');
    handler = (_request, response) => reply(response, 403, { error: 'INTERDIT' });
    expect((await failure(api.reportContent('m1', 'r1'))).status).toBe(403);
  });
});

describe('clock offset', () => {
  const me = (serverTime: string) => ({
    role: 'FIELD',
    user: { id: '123e4567-e89b-12d3-a456-426614174000', displayName: 'Lou' },
    organization: { name: 'Atelier', tradePack: null, timeZone: '' },
    serverTime,
  });

  it('follows the service time of the answers and corrects later instants', async () => {
    expect(api.clockOffset()).toBeNull();
    handler = (_request, response) => reply(response, 200, me(new Date(Date.now() + 600_000).toISOString()));
    const identity = await api.me();
    expect(identity.organization.timeZone).toBe('Europe/Paris');
    const offset = api.clockOffset() ?? 0;
    expect(Math.abs(offset - 600_000)).toBeLessThan(2_000);
    expect(correctedInstant(Date.UTC(2026, 0, 31, 8, 5, 30), offset).slice(0, 16)).toBe('2026-01-31T08:15');
    expect(correctedInstant(Date.UTC(2026, 0, 31, 8, 15), null)).toBe('2026-01-31T08:15:00.000Z');
  });

  it('ignores a service time that is not an instant', async () => {
    handler = (_request, response) => reply(response, 200, { serverTime: 'demain' });
    await api.home().catch(() => undefined);
    expect(api.clockOffset()).toBeNull();
  });
});
