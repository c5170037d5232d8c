import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../core';
import { FrameController } from '../../frame/FrameController';
import type { FrameCore } from '../../frame/ports';
import { bareAreas } from '../../frame/testing/bareAreas';
import { catalogItemSchema } from './catalogItem';
import { scheduleStockEntry } from './scheduleStockEntry';

// A reception held on the frame's strip, run by the real frame at its deadline; only the
// service's answers are scripted. Once the service answered, the entry is recorded.

const item = catalogItemSchema.parse({
  id: 'c0ffee00-0000-4000-8000-000000000001',
  kind: 'ARTICLE',
  label: 'Robinet',
  reference: null,
  unit: 'PIECE',
  unitPriceCents: 1490,
  vatCategory: 'NORMAL',
  purchasePriceCents: null,
  archived: false,
  hasMovements: false,
  onRequestLink: false,
  restockDays: null,
  durationMinutes: null,
  stock: { physicalMilli: 2000, reservedMilli: 0, sellableMilli: 2000, state: 'DISPONIBLE' },
});
const received = { ...item, hasMovements: true, stock: { ...item.stock!, physicalMilli: 5000, sellableMilli: 5000 } };

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('a scheduled stock entry', () => {
  it.each([
    { name: 'recorded', answer: received as unknown, notice: 'Enregistré.', shown: received },
    // The service recorded it: an answer this program cannot read (which the client reads as
    // none) does not make it a failure.
    { name: 'recorded, its answer unreadable', answer: null, notice: 'Enregistré.', shown: item },
    { name: 'refused', answer: new ApiError({ status: 404, code: 'ARTICLE_INTROUVABLE' }), notice: null, shown: item },
  ])('$name', async ({ answer, notice, shown }) => {
    const reception = vi.fn(async () => (answer instanceof ApiError ? Promise.reject(answer) : answer));
    const core = { api: { reception } } as unknown as FrameCore;
    const frame = new FrameController(
      core,
      { storage: null, isOnline: () => true, now: () => 0, listen: () => () => undefined },
      bareAreas,
    );
    frame.go({ name: 'fiche', item });
    scheduleStockEntry(frame, item, 'reception', '3', '');
    await vi.advanceTimersByTimeAsync(5_400);
    expect(reception).toHaveBeenCalledWith(item.id, '3', '');
    if (notice) expect(frame.getState().notice).toEqual({ text: notice, tone: 'ok' });
    else expect(frame.getState().notice).toMatchObject({ tone: 'info' });
    expect(frame.getState().nav.screen).toEqual({ name: 'fiche', item: shown });
    frame.dispose();
  });
});
