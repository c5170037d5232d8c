import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { ApiClient, type OnboardingState, type RateRow, type TaxAnswers } from '../core';
import { gatherHome, gatherMicro } from '../frame/homeLoading';
import { program } from './program';

// The home loading as the program wires it: the company setup reads the onboarding answer.
const { readings } = program;

// A real loopback server stands in for the service; each case sets its answers.
let answers: Record<string, [number, unknown]> = {};
let asked: string[] = [];
// Answers held this long, so that reads sent together are seen in flight together.
let holdMs = 0;
let inFlight = 0;
let peak = 0;
let server: Server;
let baseUrl = '';

beforeAll(async () => {
  server = createServer((req, res) => {
    asked.push(req.url ?? '');
    inFlight += 1;
    peak = Math.max(peak, inFlight);
    const [status, body] = answers[req.url ?? ''] ?? [404, { error: 'INTROUVABLE' }];
    setTimeout(() => {
      inFlight -= 1;
      res.writeHead(status, { 'content-type': 'application/json' });
      res.end(JSON.stringify(body));
    }, holdMs);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  baseUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));

const memoryStorage = (entries: Record<string, string> = {}) => {
  const map = new Map(Object.entries(entries));
  return {
    getItem: (k: string) => map.get(k) ?? null,
    setItem: (k: string, v: string) => void map.set(k, v),
    removeItem: (k: string) => void map.delete(k),
  };
};

const TODAY = '2026-04-20';

// Answers as the service gives them, with only what each case is about set.
const action = (id: string, status: string) => ({
  id,
  kind: 'EMAIL',
  payloadSha256: 'a'.repeat(64),
  status,
  executeAt: null,
  outcome: null,
  createdAt: '2026-04-19T08:00:00.000Z',
  payload: { to: 'durand@exemple.fr', subject: 'Objet', text: 'Texte' },
  linkUrl: null,
});
const budget = (month: string, state: string) => ({
  state,
  percentBp: 8_000,
  usedCentimes: 40_000,
  capCentimes: 50_000,
  month,
});
const listed = (id: string, state: string, einvoice: { label: string } | null) => ({
  id,
  kind: 'FACTURE',
  status: 'EMISE',
  number: `F-2026-${id}`,
  state,
  clientName: 'Mme Durand',
  totalTtcCents: 12_000,
  issuedOn: '2026-04-01',
  dueOn: '2026-05-01',
  paidOn: null,
  creditedInvoiceNumber: null,
  isBalance: false,
  cancelledBy: null,
  einvoice: einvoice && { ...einvoice, reason: null, note: null, canSend: false, paymentReported: false },
  updatedAt: '2026-04-01T08:00:00.000Z',
});
const homeAnswer = (fields: object) => ({
  radarCandidates: [],
  agendaStale: null,
  pendingActions: [],
  newRequestIds: [],
  conservation: [],
  hidden: [],
  briefing: true,
  missionsToday: 0,
  serverNow: '2026-04-20T08:00:00.000Z',
  nextBoundary: null,
  ...fields,
});

describe('home gathering', () => {
  it('falls back to nothing when no area answers', async () => {
    answers = {};
    const api = new ApiClient({ baseUrl, storage: memoryStorage() });
    expect(await gatherHome(api, memoryStorage(), null, TODAY, readings)).toEqual({
      actionsToApprove: 0,
      budget: null,
      micro: null,
      toMatch: 0,
      toReview: 0,
      einvoiceConnected: null,
      newRequests: 0,
      refused: null,
      missingEmail: null,
      reports: null,
      home: null,
    });
  });

  it('reads each count and keeps only what the home shows', async () => {
    answers = {
      '/actions': [
        200,
        {
          toApprove: [action('a', 'PENDING_APPROVAL'), action('b', 'APPROVED'), action('c', 'PENDING_APPROVAL')],
          failed: [action('d', 'FAILED')],
        },
      ],
      '/ai/budget': [200, budget('2026-01', 'DEPASSE')],
      '/bank/available': [200, { available: null, urssaf: null, vat: null, marks: [], toMatchCount: 4 }],
      '/einvoice/status': [
        200,
        {
          state: 'A_RECONNECTER',
          activatedAt: null,
          lastSyncAt: null,
          toReview: 2,
          canActivate: true,
          blockedReason: null,
        },
      ],
      '/requests/count': [200, { nouvelles: 3 }],
      '/invoices': [
        200,
        {
          invoices: [
            listed('i1', 'A_PAYER', { label: 'REFUSEE' }),
            listed('i2', 'ANNULEE_PAR_AVOIR', { label: 'REJETEE' }),
            listed('i3', 'EN_RETARD', { label: 'REJETEE' }),
            listed('i4', 'A_PAYER', null),
          ],
        },
      ],
      '/reminders/missing-email': [
        200,
        {
          items: [
            { invoiceId: 'i5', number: 'F-2026-0005', clientId: 'c7' },
            { invoiceId: 'i6', number: 'F-2026-0006', clientId: 'c8' },
          ],
        },
      ],
      '/home': [200, homeAnswer({ radarCandidates: [], briefing: false })],
    };
    const api = new ApiClient({ baseUrl, storage: memoryStorage() });
    const home = await gatherHome(api, memoryStorage(), null, TODAY, readings);
    expect(home).toMatchObject({
      actionsToApprove: 2,
      budget: { month: '2026-01', state: 'DEPASSE' },
      toMatch: 4,
      toReview: 2,
      einvoiceConnected: true,
      newRequests: 3,
      refused: { labels: ['REFUSEE', 'REJETEE'], firstId: 'i1', ids: ['i1', 'i3'] },
      missingEmail: { count: 2, firstClientId: 'c7' },
      home: { radarCandidates: [], briefing: false },
    });
  });

  it.each([
    ['a normal budget is not shown', budget('2026-01', 'NORMAL'), {}, null],
    ['a dismissed card stays away', budget('2026-01', 'ALERTE'), { 'pelmar.budgetCard.2026-01.ALERTE': '1' }, null],
    [
      'a card dismissed in another state comes back',
      budget('2026-01', 'DEPASSE'),
      { 'pelmar.budgetCard.2026-01.ALERTE': '1' },
      'DEPASSE',
    ],
  ] as const)('%s', async (_t, budget, stored, state) => {
    answers = { '/ai/budget': [200, budget] };
    const api = new ApiClient({ baseUrl, storage: memoryStorage() });
    const home = await gatherHome(api, memoryStorage(stored), null, TODAY, readings);
    expect(home.budget?.state ?? null).toBe(state);
  });
});

// Confirmed tax answers as the onboarding state holds them.
type Onboarding = Pick<OnboardingState, 'taxes'>;
const taxes = (answers: Partial<TaxAnswers>, rates: { tax: RateRow['tax']; rateBp: number }[] = []): Onboarding => ({
  taxes: {
    answers: {
      territory: 'FR_METRO',
      isMicro: true,
      microActivity: 'SERVICES_BIC',
      cfpCategory: 'ARTISAN',
      vlOption: false,
      activityStart: null,
      chargesVat: 'YES',
      declarationPeriod: 'TRIMESTRIELLE',
      secondMicroActivity: null,
      ...answers,
    },
    rates: rates.map((r) => ({
      ...r,
      activityType: 'NORMAL',
      period: 'ALL',
      effectiveFrom: '2026-01-01',
      verifiedOn: '2026-12-13',
      label: 'x',
      sourceUrl: 'https://x',
    })),
    confirmedAt: '2026-01-02T08:00:00.000Z',
  },
});
const period = (start: string, end: string) => ({ start, end, dueOn: end });
const q1 = period('2026-01-01', '2026-03-31');
const q2 = period('2026-04-01', '2026-06-30');
const FIGURES = { caByActivity: [], contributions: [], totalCents: 0, totalEuros: 0 };
const view = (shown: object, undeclared: object[]) => ({
  period: shown,
  figures: FIGURES,
  firstDelay: false,
  ended: false,
  declared: null,
  changedSinceDeclared: false,
  undeclared,
});
const THRESHOLDS = { year: 2026, chargesVat: false, gauges: [], thresholds: [], lastYearExceeded: [] };

describe('micro-enterprise part of the home', () => {
  const micro = { chargesVat: true, mixed: false, sellsGoods: false, vatRates: [2000, 550] };
  const vat: { tax: RateRow['tax']; rateBp: number }[] = [
    { tax: 'TVA', rateBp: 550 },
    { tax: 'URSSAF_MICRO', rateBp: 2120 },
    { tax: 'TVA', rateBp: 2000 },
  ];

  it.each<[string, Onboarding | null, Record<string, [number, unknown]>, object | null, string[]]>([
    ['no onboarding state: no profile, nothing asked', null, {}, null, []],
    [
      'not a micro-enterprise',
      taxes({ isMicro: false, microActivity: null, cfpCategory: null, vlOption: null, declarationPeriod: null }),
      {},
      null,
      [],
    ],
    [
      'no rhythm in older answers: the thresholds still, no declaration',
      taxes({ declarationPeriod: null }, vat),
      { '/micro/thresholds': [200, THRESHOLDS] },
      { profile: micro, declaration: null, thresholds: THRESHOLDS, today: TODAY },
      ['/micro/thresholds'],
    ],
    [
      'the current period when nothing older waits',
      taxes({}, vat),
      { '/micro/declaration': [200, view(q2, [])], '/micro/thresholds': [200, THRESHOLDS] },
      { profile: micro, declaration: view(q2, []), thresholds: THRESHOLDS, today: TODAY },
      ['/micro/declaration', '/micro/thresholds'],
    ],
    [
      'the first undeclared period when it is another one',
      taxes({}, vat),
      {
        '/micro/declaration': [200, view(q2, [q1])],
        '/micro/declaration?period=2026-01-01': [200, view(q1, [q1])],
        '/micro/thresholds': [200, THRESHOLDS],
      },
      { profile: micro, declaration: view(q1, [q1]), thresholds: THRESHOLDS, today: TODAY },
      ['/micro/declaration', '/micro/declaration?period=2026-01-01', '/micro/thresholds'],
    ],
    [
      'the current view stays when the older period fails',
      taxes({}, vat),
      {
        '/micro/declaration': [200, view(q2, [q1])],
        '/micro/declaration?period=2026-01-01': [500, { error: 'INTERNE' }],
      },
      { profile: micro, declaration: view(q2, [q1]), thresholds: null, today: TODAY },
      ['/micro/declaration', '/micro/declaration?period=2026-01-01', '/micro/thresholds'],
    ],
    [
      'a failed declaration still asks the thresholds',
      taxes({ chargesVat: 'NO', secondMicroActivity: 'VENTE' }, vat),
      { '/micro/thresholds': [200, THRESHOLDS] },
      {
        profile: { chargesVat: false, mixed: true, sellsGoods: true, vatRates: [] },
        declaration: null,
        thresholds: THRESHOLDS,
        today: TODAY,
      },
      ['/micro/declaration', '/micro/thresholds'],
    ],
  ])('%s', async (_t, onboarding, given, expected, calls) => {
    answers = given;
    asked = [];
    const api = new ApiClient({ baseUrl, storage: memoryStorage() });
    expect(await gatherMicro(api, onboarding, TODAY, readings)).toEqual(expected);
    // The reads go out together: which were asked counts, not in what order they arrived.
    expect([...asked].sort()).toEqual([...calls].sort());
  });

  it('the whole gathering carries it to the home', async () => {
    answers = { '/micro/declaration': [200, view(q2, [])] };
    const api = new ApiClient({ baseUrl, storage: memoryStorage() });
    const home = await gatherHome(api, memoryStorage(), taxes({}, vat), TODAY, readings);
    expect(home.micro).toEqual({ profile: micro, declaration: view(q2, []), thresholds: null, today: TODAY });
  });
});

describe('the home gathering', () => {
  it('sends its reads at once: the home waits for the slowest, not for their sum', async () => {
    answers = {};
    asked = [];
    holdMs = 100;
    peak = 0;
    try {
      const api = new ApiClient({ baseUrl, storage: memoryStorage() });
      await gatherHome(api, memoryStorage(), null, TODAY, readings);
    } finally {
      holdMs = 0;
    }
    expect(asked).toHaveLength(9);
    expect(peak).toBe(9);
  });
});
