import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, type Folder, type Invoice, type SignedQuote } from '../../core';
import { FrameController } from '../FrameController';
import type { FrameCore } from '../ports';
import type { Screen } from '../screens';
import { bareAreas } from '../testing/bareAreas';
import { DeferredOperations, type DeferredApi } from './DeferredOperations';
import { cancelButtonLabel, secondsLeft } from './countdown';
import { invoicePendingText } from './pendingText';

type Noticed = { text: string; tone: string };

function setup(api: Partial<DeferredApi> = {}, screen: Screen = { name: 'actions' }) {
  const notices: Noticed[] = [];
  const noticedAt: number[] = [];
  const moves: Screen[] = [];
  let current = screen;
  let refreshes = 0;
  const calls: string[] = [];
  const fullApi: DeferredApi = {
    cancelAction: async (id) => void calls.push(`cancel ${id}`),
    rejectAction: async (id) => void calls.push(`reject ${id}`),
    // The service holds the approved action until a test says how its sending ended.
    action: async (id) => ({ id, status: 'APPROVED', outcome: null }),
    ...api,
  };
  const start = Date.now();
  const deferred = new DeferredOperations({
    api: fullApi,
    notify: (text, tone) => void (notices.push({ text, tone }), noticedAt.push(Date.now() - start)),
    bumpRefresh: () => void refreshes++,
    currentScreen: () => current,
    replaceScreen: (update) => void (current = update(current)),
    go: (s) => void moves.push(s),
  });
  return { deferred, notices, noticedAt, moves, calls, screen: () => current, refreshes: () => refreshes };
}

const tooLate = new ApiError({ status: 409, code: 'TROP_TARD' });
const broken = new ApiError({ status: 500, code: 'ERREUR' });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('countdown', () => {
  it.each([
    [5000, 5],
    [4001, 5],
    [4000, 4],
    [2500, 3],
    [1000, 1],
    [1, 1],
    [0, 1],
    [-300, 1],
    [9000, 5],
  ])('%i ms left reads %i', (left, shown) => {
    expect(secondsLeft(1_000_000 + left, 1_000_000)).toBe(shown);
  });
});

describe('local operations', () => {
  it('run exactly once at the deadline, with a countdown from 5 that never shows 0', async () => {
    const { deferred, refreshes } = setup();
    const run = vi.fn(async () => undefined);
    deferred.scheduleLocal({ id: 'facture-paiement-1', label: 'Paiement programmé', run });
    const labels = new Set<string>();
    const read = () => {
      const { entries, now } = deferred.snapshot();
      for (const e of entries) labels.add(cancelButtonLabel(e.deadline, now));
    };
    read();
    expect([...labels]).toEqual(['Annuler (5 s)']);
    for (let t = 0; t < 4800; t += 200) {
      await vi.advanceTimersByTimeAsync(200);
      read();
    }
    expect(run).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(400);
    expect(run).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(run).toHaveBeenCalledTimes(1);
    expect([...labels].sort()).toEqual([
      'Annuler (1 s)',
      'Annuler (2 s)',
      'Annuler (3 s)',
      'Annuler (4 s)',
      'Annuler (5 s)',
    ]);
    expect(deferred.snapshot().entries).toEqual([]);
    expect(refreshes()).toBe(1);
  });

  it('cancelled with 3 s left sends nothing', async () => {
    const { deferred, notices } = setup();
    const run = vi.fn(async () => undefined);
    deferred.scheduleLocal({ id: 'facture-paiement-1', label: 'Paiement programmé', run });
    await vi.advanceTimersByTimeAsync(2000);
    await deferred.cancel('facture-paiement-1');
    await vi.advanceTimersByTimeAsync(10_000);
    expect(run).not.toHaveBeenCalled();
    expect(notices).toEqual([{ text: "Annulé : rien n'a été enregistré.", tone: 'info' }]);
    expect(deferred.isPending('facture-paiement-1')).toBe(false);
  });

  it('is pending while it waits and while it runs; an unhandled failure becomes a notice of its context', async () => {
    const { deferred, notices, refreshes } = setup();
    let fail: (e: unknown) => void = () => undefined;
    deferred.scheduleLocal({
      id: 'recette-9',
      run: () => new Promise((_, reject) => (fail = reject)),
      failureContext: 'chiffres',
    });
    expect(deferred.snapshot().entries[0]?.label).toBe('Envoi programmé');
    await vi.advanceTimersByTimeAsync(5200);
    expect(deferred.isPending('recette-9')).toBe(true);
    expect(deferred.snapshot().entries).toEqual([]);
    fail(new ApiError({ status: 0, code: 'RESEAU' }));
    await vi.advanceTimersByTimeAsync(0);
    expect(deferred.isPending('recette-9')).toBe(false);
    expect(notices).toEqual([
      { text: 'Impossible de joindre Pelmar. Vérifiez votre connexion internet.', tone: 'info' },
    ]);
    expect(refreshes()).toBe(1);
  });

  it('elapse independently, and are dropped by a sign-out before their deadline', async () => {
    const { deferred } = setup();
    const first = vi.fn(async () => undefined);
    const second = vi.fn(async () => undefined);
    deferred.scheduleLocal({ id: 'banque-ligne-1', run: first });
    await vi.advanceTimersByTimeAsync(3000);
    deferred.scheduleLocal({ id: 'banque-ligne-2', run: second });
    expect(deferred.idsUnder('banque-ligne-')).toEqual(['banque-ligne-1', 'banque-ligne-2']);
    expect(deferred.hasWaitingLocal()).toBe(true);
    await vi.advanceTimersByTimeAsync(2200);
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).not.toHaveBeenCalled();
    deferred.dropAll();
    expect(deferred.hasWaitingLocal()).toBe(false);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(second).not.toHaveBeenCalled();
  });

  it('refuses a second scheduling of the same operation', () => {
    const { deferred } = setup();
    deferred.scheduleLocal({ id: 'devis-accord-1', run: async () => undefined });
    expect(() => deferred.scheduleLocal({ id: 'devis-accord-1', run: async () => undefined })).toThrow();
    expect(deferred.snapshot().entries).toHaveLength(1);
  });
});

describe('awaited service actions', () => {
  const ON_ITS_WAY = { text: 'Envoi au client en cours…', tone: 'info' };
  const states = (...answers: (string | [string, string])[]) => {
    const reads: number[] = [];
    const start = Date.now();
    return {
      reads,
      action: async (id: string) => {
        reads.push(Date.now() - start);
        const answer = answers[Math.min(reads.length, answers.length) - 1]!;
        if (answer === 'RESEAU') throw new ApiError({ status: 0, code: 'RESEAU' });
        const [status, outcome] = typeof answer === 'string' ? [answer, null] : answer;
        return { id, status, outcome };
      },
    };
  };

  // The service sends a few seconds after the cancel window: "Envoyé." waits for its word.
  it.each([
    {
      name: 'sent at the second reading',
      answers: ['EXECUTING', 'DONE'],
      last: { text: 'Envoyé.', tone: 'ok' },
      at: 12_500,
    },
    {
      name: 'sent after a reading without answer',
      answers: ['RESEAU', 'RESEAU', 'DONE'],
      last: { text: 'Envoyé.', tone: 'ok' },
      at: 22_500,
    },
    {
      name: 'refused by the sending service',
      answers: [['FAILED', 'REFUSE'] as [string, string]],
      last: { text: "Pas parti : adresse ou contenu refusé par le service d'envoi.", tone: 'info' },
      at: 7500,
    },
    {
      name: 'not confirmed',
      answers: ['APPROVED', ['FAILED', 'INCERTAIN'] as [string, string]],
      last: { text: 'Envoi non confirmé : vérifiez avant de renvoyer.', tone: 'info' },
      at: 12_500,
    },
    { name: 'still waiting after three readings', answers: ['APPROVED'], last: null, at: null },
  ])(
    'an approved action says it is on its way at the deadline, then what the readings say: $name',
    async ({ answers, last, at }) => {
      const service = states(...answers);
      const { deferred, notices, noticedAt, refreshes } = setup({ action: service.action });
      deferred.awaitAction('a1', { kind: 'approved' });
      expect(deferred.snapshot().entries[0]?.label).toBe('Envoi programmé');
      await vi.advanceTimersByTimeAsync(60_000);
      expect(notices).toEqual(last ? [ON_ITS_WAY, last] : [ON_ITS_WAY]);
      expect(noticedAt).toEqual(at ? [5000, at] : [5000]);
      expect(service.reads).toEqual([7500, 12_500, 22_500].slice(0, last ? service.reads.length : 3));
      expect(refreshes()).toBe(last ? 2 : 1);
    },
  );

  // Records with only the fields the strip reads.
  const quote = { id: 'q1', number: 'D-2026-0001', lastEmail: null } as SignedQuote;
  const form = { to: 'client@example.fr', subject: 'Votre devis' };
  it.each([
    {
      name: 'approved, cancelled in time',
      awaited: { kind: 'approved' as const },
      failure: null,
      calls: ['cancel a1'],
      text: 'Envoi annulé.',
      move: null,
    },
    {
      name: 'approved, too late',
      awaited: { kind: 'approved' as const },
      failure: tooLate,
      calls: [],
      text: "Trop tard, c'est déjà parti.",
      move: null,
    },
    {
      name: 'approved, failing',
      awaited: { kind: 'approved' as const },
      failure: broken,
      calls: [],
      text: 'Une erreur est survenue. Réessayez.',
      move: null,
    },
    {
      name: 'quote, cancelled in time',
      awaited: { kind: 'quote' as const, quote, form },
      failure: null,
      calls: ['cancel a1', 'reject a1'],
      text: "Envoi annulé : rien n'est parti.",
      move: 'devis-envoi',
    },
    {
      name: 'quote, too late',
      awaited: { kind: 'quote' as const, quote, form },
      failure: tooLate,
      calls: [],
      text: "Trop tard, c'est déjà parti.",
      move: null,
    },
    {
      name: 'folder, cancelled in time',
      awaited: { kind: 'folder' as const, folder: { id: 'f1' } as Folder, form },
      failure: null,
      calls: ['cancel a1', 'reject a1'],
      text: "Envoi annulé : rien n'est parti.",
      move: 'dossier-envoi',
    },
  ])('cancel: $name', async ({ awaited, failure, calls: expectedCalls, text, move }) => {
    const env = setup(failure ? { cancelAction: async () => Promise.reject(failure), quote: async () => quote } : {});
    env.deferred.awaitAction('a1', awaited);
    await vi.advanceTimersByTimeAsync(1000);
    await env.deferred.cancel('a1');
    expect(env.calls).toEqual(expectedCalls);
    expect(env.notices.map((n) => n.text)).toEqual([text]);
    expect(env.moves.map((m) => m.name)).toEqual(move ? [move] : []);
    if (move === 'devis-envoi') expect(env.moves[0]).toMatchObject({ quote, initial: form });
    await vi.advanceTimersByTimeAsync(6000);
    expect(env.notices).toHaveLength(1);
  });

  it('read the quote with its action after 2.5 s and 5 s more, refreshing its page, and say "Envoyé." once it left', async () => {
    const reads: number[] = [];
    const sent = { ...quote, lastEmail: { to: 'client@example.fr', at: '2026-12-21T08:00:00.000Z' } };
    const answers = [quote, sent];
    const start = Date.now();
    const service = states('EXECUTING', 'DONE');
    const env = setup(
      {
        quote: async () => (reads.push(Date.now() - start), answers[reads.length - 1] ?? sent),
        action: service.action,
      },
      { name: 'devis-signe', quote },
    );
    env.deferred.awaitAction('a1', { kind: 'quote', quote, form });
    expect(env.deferred.isSending('quote', 'q1')).toBe(true);
    await vi.advanceTimersByTimeAsync(5200);
    // Past the cancel window the quote is still on its way until a reading says it left.
    expect(env.deferred.isSending('quote', 'q1')).toBe(true);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(reads).toEqual([5000 + 2500, 5000 + 7500]);
    expect(service.reads).toEqual(reads);
    expect(env.screen()).toMatchObject({ name: 'devis-signe', quote: sent });
    expect(env.notices).toEqual([ON_ITS_WAY, { text: 'Envoyé.', tone: 'ok' }]);
    expect(env.noticedAt).toEqual([5000, 12_500]);
    expect(env.deferred.isSending('quote', 'q1')).toBe(false);
  });

  it('stop reading the invoice after three readings when nothing says it left, and never say "Envoyé."', async () => {
    const reads: number[] = [];
    const invoice = {
      id: 'i1',
      kind: 'FACTURE',
      lastEmail: { to: 'a@b.fr', at: '2026-01-01T00:00:00.000Z' },
    } as Invoice;
    const env = setup({ invoice: async () => (reads.push(Date.now()), invoice) });
    env.deferred.awaitAction('a1', { kind: 'invoice', invoice, form: null });
    expect(env.deferred.snapshot().entries[0]?.label).toBe('Envoi de la facture programmé');
    await vi.advanceTimersByTimeAsync(120_000);
    expect(reads).toHaveLength(3);
    expect(env.notices).toEqual([ON_ITS_WAY]);
    expect(env.deferred.isSending('invoice', 'i1')).toBe(false);
  });

  it('a received-invoice status is sent at its deadline and the lists refresh after 1.5 s and 4 s', async () => {
    const env = setup();
    env.deferred.awaitAction('recue-r1', { kind: 'received', receivedId: 'inv-7', status: 'VALIDEE' });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(env.notices).toEqual([{ text: 'Envoyé.', tone: 'ok' }]);
    expect(env.noticedAt).toEqual([5000]);
    expect(env.refreshes()).toBe(3);
  });

  it('cancel a received-invoice status through its own call', async () => {
    const cancelled: string[] = [];
    const env = setup({ cancelReceivedStatus: async (id) => void cancelled.push(id) });
    env.deferred.awaitAction('recue-r1', { kind: 'received', receivedId: 'inv-7', status: 'PAYEE' });
    expect(env.deferred.snapshot().entries[0]?.label).toBe('Paiement envoyé dans 5 secondes');
    await env.deferred.cancel('recue-r1');
    expect(cancelled).toEqual(['inv-7']);
    expect(env.notices.map((n) => n.text)).toEqual(["Annulé : rien n'est parti."]);
    expect(env.refreshes()).toBe(1);
  });
});

describe('pending text of an issued invoice', () => {
  it.each([
    { waiting: ['facture-paiement-i1', 'facture-avoir-i1'], sending: false, text: "Avoir en cours d'émission…" },
    { waiting: ['facture-paiement-i1'], sending: true, text: "Paiement en cours d'enregistrement…" },
    { waiting: ['facture-paiement-i2'], sending: true, text: 'Envoi au client en cours…' },
    { waiting: [], sending: false, text: null },
  ])('$text', ({ waiting, sending, text }) => {
    const { deferred } = setup();
    for (const id of waiting) deferred.scheduleLocal({ id, run: async () => undefined });
    if (sending) deferred.awaitAction('a1', { kind: 'invoice', invoice: { id: 'i1' } as Invoice, form: null });
    expect(invoicePendingText(deferred, 'i1')).toBe(text);
  });
});

describe('notice slot', () => {
  it('a second notice replaces the first and stays its own 3 seconds', () => {
    const frame = new FrameController(
      {} as FrameCore,
      { storage: null, isOnline: () => true, now: () => 0, listen: () => () => undefined },
      bareAreas,
    );
    frame.showNotice('Premier.', 'info');
    vi.advanceTimersByTime(2000);
    frame.showNotice('Second.', 'ok');
    expect(frame.getState().notice).toEqual({ text: 'Second.', tone: 'ok' });
    vi.advanceTimersByTime(2900);
    expect(frame.getState().notice?.text).toBe('Second.');
    vi.advanceTimersByTime(200);
    expect(frame.getState().notice).toBeNull();
  });
});

describe('the frame', () => {
  it.each(['signOutNow', 'endSession'] as const)('%s drops every waiting local operation', async (leave) => {
    const core = {
      api: {},
      logOutAndWipe: async () => undefined,
      endSignIn: async () => undefined,
    } as unknown as FrameCore;
    const frame = new FrameController(
      core,
      { storage: null, isOnline: () => true, now: () => 0, listen: () => () => undefined },
      bareAreas,
    );
    const run = vi.fn(async () => undefined);
    frame.deferred.scheduleLocal({ id: 'recette-1', run });
    await frame[leave]();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(run).not.toHaveBeenCalled();
    expect(frame.deferred.snapshot().entries).toEqual([]);
    expect(frame.getState().nav.screen.name).toBe('connexion');
  });
});
