import { describe, expect, it } from 'vitest';
import type { CatalogItem } from '../catalog/catalogItem';
import { freeLine, lineFromItem, linesFromSaved, linesToInput, type SavedLine } from './editedLine';

const item = (over: Partial<CatalogItem>): CatalogItem => ({
  id: '5f0c3a52-62b1-4a4f-9d0e-4d8f0d3f7a11',
  kind: 'ARTICLE',
  label: 'Robinet',
  reference: null,
  unit: 'PIECE',
  unitPriceCents: 1490,
  vatCategory: 'REDUIT',
  purchasePriceCents: null,
  archived: false,
  hasMovements: false,
  onRequestLink: false,
  restockDays: null,
  durationMinutes: null,
  stock: null,
  ...over,
});

describe('lines held as text', () => {
  it('a saved document comes back as the same line inputs (text → value round trip)', () => {
    const saved: SavedLine[] = [
      {
        catalogItemId: null,
        label: 'Pose',
        unit: 'HEURE',
        qtyMilli: 1_234_500,
        unitPriceCents: 1999,
        vatCategory: 'NORMAL',
        nature: 'SERVICE',
      },
      {
        catalogItemId: '5f0c3a52-62b1-4a4f-9d0e-4d8f0d3f7a11',
        label: 'Vis',
        unit: 'PIECE',
        qtyMilli: 2000,
        unitPriceCents: 1200,
        vatCategory: 'REDUIT',
        nature: 'BIEN',
      },
      {
        catalogItemId: null,
        label: 'Sable',
        unit: 'KG',
        qtyMilli: 1,
        unitPriceCents: 0,
        vatCategory: 'INTERMEDIAIRE',
        nature: 'BIEN',
      },
    ];
    const edited = linesFromSaved(saved, 'invoice');
    expect(edited.map((l) => [l.qtyText, l.priceText])).toEqual([
      ['1 234,5', '19,99'],
      ['2', '12'],
      ['0,001', '0'],
    ]);
    expect(linesToInput(edited)).toEqual({ ok: true, lines: saved });
  });

  it('a quote line carries no nature', () => {
    const [back] = linesFromSaved(
      [{ catalogItemId: null, label: 'Pose', unit: 'JOUR', qtyMilli: 500, unitPriceCents: 5, vatCategory: 'NORMAL' }],
      'quote',
    );
    const input = linesToInput(back ? [back] : []);
    expect(input.ok && input.lines[0]).toEqual({
      catalogItemId: null,
      label: 'Pose',
      unit: 'JOUR',
      qtyMilli: 500,
      unitPriceCents: 5,
      vatCategory: 'NORMAL',
    });
  });

  it('nothing is written while one line fails, and each line keeps its own check', () => {
    const good = { ...freeLine('quote', { status: 'loading' }), label: 'Pose', priceText: '90' };
    const bad = { ...good, key: 'other', qtyText: '2,5', unit: 'PIECE' as const };
    expect(linesToInput([good, bad])).toEqual({
      ok: false,
      checks: [
        { ok: true, qtyMilli: 1000, unitPriceCents: 9000 },
        { ok: false, error: 'Cette unité se compte en nombres entiers.' },
      ],
    });
  });

  it('a free line starts on NORMAL when offered, else the first category offered', () => {
    const offered = (categories: ('NORMAL' | 'REDUIT' | 'DOM_1_75')[]) => ({
      status: 'ready' as const,
      vat: {
        confirmed: true,
        chargesVat: true,
        options: categories.map((category) => ({ category, rateBp: 100, label: category })),
      },
    });
    expect(freeLine('invoice', offered(['REDUIT', 'NORMAL']))).toMatchObject({
      vatCategory: 'NORMAL',
      unit: 'FORFAIT',
      qtyText: '1',
      priceText: '',
      nature: 'SERVICE',
      catalogItemId: null,
    });
    expect(freeLine('quote', offered(['DOM_1_75', 'REDUIT'])).vatCategory).toBe('DOM_1_75');
    expect(freeLine('quote', offered([])).vatCategory).toBe('NORMAL');
  });

  it('a catalog line copies the item, its price as input text and its nature by kind', () => {
    expect(lineFromItem(item({}), 'invoice')).toMatchObject({
      label: 'Robinet',
      unit: 'PIECE',
      priceText: '14,90',
      qtyText: '1',
      vatCategory: 'REDUIT',
      nature: 'BIEN',
    });
    expect(lineFromItem(item({ kind: 'PRESTATION', unitPriceCents: 9000 }), 'invoice')).toMatchObject({
      priceText: '90',
      nature: 'SERVICE',
    });
    expect(lineFromItem(item({}), 'quote').nature).toBeNull();
  });
});
