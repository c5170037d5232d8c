import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../../core';
import { FrameController } from '../../../frame/FrameController';
import type { FrameCore } from '../../../frame/ports';
import { bareAreas } from '../../../frame/testing/bareAreas';
import { scheduleAcceptance } from './scheduleAcceptance';
import { signedQuoteSchema, type SignedQuote } from './signedQuote';

// The acceptance held on the frame's strip, run by the real frame at its deadline; only the
// service's answers are scripted. Once `acceptQuote` answered, the acceptance is recorded.

const quote: SignedQuote = signedQuoteSchema.parse({
  id: 'b3c1f1aa-0000-4000-8000-000000000001',
  number: 'D-2026-0007',
  status: 'SIGNE',
  displayState: 'EN_ATTENTE',
  client: null,
  site: null,
  note: null,
  validityDays: 30,
  depositBp: null,
  lines: [],
  chargesVat: true,
  vatKnown: true,
  byRate: [],
  totalHtCents: 0,
  totalVatCents: 0,
  totalTtcCents: 0,
  depositCents: null,
  signedAt: '2026-01-01T09:00:00.000Z',
  validUntil: '2026-01-31',
  signBlockers: [],
  updatedAt: '2026-01-01T09:00:00.000Z',
  editedAt: '2026-01-01T09:00:00.000Z',
  localDraftId: null,
  invoice: null,
  deposits: [],
  lastEmail: null,
});
const accepted = { ...quote, status: 'ACCEPTE', displayState: 'ACCEPTE' };
const result = {
  alreadyAccepted: false,
  reserved: [{ label: 'Robinet', unit: 'PIECE', qtyMilli: 2000 }],
  toOrder: [],
  folderId: null,
};
const offline = new ApiError({ status: 0, code: 'RESEAU' });

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('a scheduled acceptance', () => {
  it.each([
    {
      name: 'recorded and read again',
      answer: result,
      read: accepted,
      notice: 'Accord du client enregistré.',
      shown: { quote: accepted, result },
    },
    {
      name: 'already recorded',
      answer: { ...result, alreadyAccepted: true },
      read: accepted,
      notice: 'Ce devis était déjà accepté.',
      shown: { quote: accepted, result: { ...result, alreadyAccepted: true } },
    },
    // The service recorded it: a failed reading afterwards changes nothing to that.
    {
      name: 'recorded, the reading failing',
      answer: result,
      read: offline,
      notice: 'Accord du client enregistré.',
      shown: { quote, result },
    },
    // An answer this program cannot read reaches it as none.
    {
      name: 'recorded, its answer unreadable',
      answer: null,
      read: accepted,
      notice: 'Accord du client enregistré.',
      shown: { quote: accepted, result: undefined },
    },
    {
      name: 'refused',
      answer: new ApiError({ status: 409, code: 'STOCK_HORS_BORNES' }),
      read: accepted,
      notice: "Quantité trop grande pour votre stock : l'accord n'a pas été enregistré.",
      shown: { quote, result: undefined },
    },
  ])('$name', async ({ answer, read, notice, shown }) => {
    const answers = (value: unknown) => async () => (value instanceof ApiError ? Promise.reject(value) : value);
    const api = { acceptQuote: vi.fn(answers(answer)), quote: vi.fn(answers(read)) };
    const core = { api } as unknown as FrameCore;
    const frame = new FrameController(
      core,
      { storage: null, isOnline: () => true, now: () => 0, listen: () => () => undefined },
      bareAreas,
    );
    frame.go({ name: 'devis-signe', quote });
    scheduleAcceptance(frame, quote);
    await vi.advanceTimersByTimeAsync(5_400);
    expect(api.acceptQuote).toHaveBeenCalledTimes(1);
    expect(frame.getState().notice?.text).toBe(notice);
    const screen = frame.getState().nav.screen as { name: string; quote?: unknown; result?: unknown };
    expect([screen.name, screen.quote, screen.result]).toEqual(['devis-signe', shown.quote, shown.result]);
    frame.dispose();
  });
});
