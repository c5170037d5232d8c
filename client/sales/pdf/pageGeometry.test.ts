import { describe, expect, it } from 'vitest';
import { blockBox, drawingPlan, pointIn } from './pageGeometry';

const A4 = { width: 595, height: 842 };

describe('the drawing surface', () => {
  it.each<[string, number, number | undefined, number, number]>([
    ['600 px at density 3 is held to twice', 600, 3, 1200, 1698],
    ['at density 1', 600, 1, 600, 849],
    ['a platform that gives no density', 600, undefined, 600, 849],
    ['a fractional density', 301, 1.5, 451, 638],
  ])('%s', (_about, cssWidth, dpr, width, height) => {
    const plan = drawingPlan(cssWidth, A4, dpr);
    expect({ width: plan.width, height: plan.height }).toEqual({ width, height });
  });
});

describe('a click on the page', () => {
  const box = { left: 100, top: 50, width: 600, height: 849 };
  it.each<[string, number, number, { x: number; y: number }]>([
    ['the top-left corner', 100, 50, { x: 0, y: 0 }],
    ['the bottom-right corner', 700, 899, { x: 1, y: 1 }],
    ['past the page by rounding', 700.6, 899.4, { x: 1, y: 1 }],
    ['before it', 99.5, 49, { x: 0, y: 0 }],
    ['the middle', 400, 474.5, { x: 0.5, y: 0.5 }],
  ])('%s', (_about, cx, cy, point) => expect(pointIn(box, cx, cy)).toEqual(point));
});

describe('a signature block on the page', () => {
  it.each<[string, Parameters<typeof blockBox>[0], { width: number; height: number }, object]>([
    [
      'centred on its point',
      { x: 0.5, y: 0.5, size: 'NORMAL', kind: 'COMPLET' },
      A4,
      { left: 182.5, top: 375, width: 230, height: 92 },
    ],
    [
      'held inside at the corner',
      { x: 1, y: 1, size: 'GRAND', kind: 'COMPLET' },
      A4,
      { left: 296, top: 722.4, width: 299, height: 119.6 },
    ],
    [
      'initials, small',
      { x: 0, y: 0, size: 'PETIT', kind: 'PARAPHE' },
      A4,
      { left: 0, top: 0, width: 52.5, height: 26.25 },
    ],
    [
      'never wider than a narrow page',
      { x: 0.5, y: 0.5, size: 'GRAND', kind: 'COMPLET' },
      { width: 115, height: 400 },
      { left: 0, top: 177, width: 115, height: 46 },
    ],
  ])('%s', (_about, block, page, box) => {
    const got = blockBox(block, page);
    for (const [key, value] of Object.entries(box))
      expect(got[key as keyof typeof got]).toBeCloseTo(value as number, 6);
  });
});
