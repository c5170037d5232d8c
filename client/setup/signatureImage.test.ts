import { describe, expect, it } from 'vitest';
import { isolateInk, type InkImage } from './ink';
import { base64OfBytes, placementAt, signaturePngBase64, type Placement } from './signaturePng';

/** A white RGBA image with dark squares at the given places. */
function sheet(width: number, height: number, dark: [number, number, number, number][] = [], paper = 255, alpha = 255) {
  const p = new Uint8ClampedArray(4 * width * height);
  for (let k = 0; k < width * height; k++) p.set([paper, paper, paper, alpha], 4 * k);
  for (const [x0, y0, w, h] of dark)
    for (let y = y0; y < y0 + h; y++) for (let x = x0; x < x0 + w; x++) p.set([20, 20, 20, 255], 4 * (y * width + x));
  return p;
}

describe('ink isolation', () => {
  it('crops the ink with an 8-pixel margin into dark grey on transparent', () => {
    const ink = isolateInk(sheet(100, 50, [[30, 20, 10, 5]]), 100, 50)!;
    expect([ink.width, ink.height]).toEqual([26, 21]);
    expect([...ink.pixels.slice(4 * (8 * 26 + 8), 4 * (8 * 26 + 8) + 4)]).toEqual([26, 26, 26, 255]);
    expect(ink.pixels[3]).toBe(0);
  });

  it.each<[string, Uint8ClampedArray | number[], number, number, boolean]>([
    ['one tap of the frame is too small', sheet(600, 220, [[300, 110, 3, 3]]), 600, 220, false],
    ['a stroke over 0.2 % is kept', sheet(600, 220, [[100, 100, 300, 1]]), 600, 220, true],
    ['a dark sheet has too much ink', sheet(100, 100, [[0, 0, 100, 45]]), 100, 100, false],
    ['a transparent picture is white paper', sheet(100, 100, [[10, 10, 10, 10]], 0, 0), 100, 100, true],
    ['no pixels', [], 0, 0, false],
    ['fewer bytes than pixels', [0, 0, 0, 255], 2, 1, false],
  ])('%s', (_what, pixels, w, h, found) => {
    expect(isolateInk(pixels, w, h) !== null).toBe(found);
  });

  it('keeps the threshold within 90 to 220 of the mean', () => {
    // A grey sheet at 100: mean less 40 is 60, raised to 90, so grey marks at 85 count as ink.
    const p = sheet(100, 100, [], 100);
    for (let y = 10; y < 20; y++) for (let x = 10; x < 30; x++) p.set([85, 85, 85, 255], 4 * (y * 100 + x));
    expect(isolateInk(p, 100, 100)?.width).toBe(36);
  });
});

describe('PNG shrink loop', () => {
  const image = (width: number, height: number): InkImage => ({
    width,
    height,
    pixels: new Uint8ClampedArray(4 * width * height),
  });
  const fake = (sizes: number[]) => {
    const seen: Placement[] = [];
    const encode = async (_i: InkImage, placement: Placement) => {
      seen.push(placement);
      return new Uint8Array(sizes[seen.length - 1] ?? 1);
    };
    return { seen, encode };
  };

  it('starts within 2000 × 1000: 1200 × 2000 gives 600 × 1000 at once', async () => {
    const { seen, encode } = fake([1000]);
    expect(await signaturePngBase64(image(1200, 2000), encode)).not.toBeNull();
    expect(seen).toEqual([{ canvasWidth: 600, canvasHeight: 1000, x: 0, y: 0, width: 600, height: 1000 }]);
  });

  it('centres a small box on the smallest canvas', () => {
    expect(placementAt(image(30, 10), 1)).toEqual({
      canvasWidth: 50,
      canvasHeight: 20,
      x: 10,
      y: 5,
      width: 30,
      height: 10,
    });
    expect(placementAt(image(31, 11), 1)).toMatchObject({ x: 9, y: 4 });
  });

  it('shrinks by a quarter per attempt and gives up after eight', async () => {
    const big = fake(Array(8).fill(204_801));
    expect(await signaturePngBase64(image(1000, 400), big.encode)).toBeNull();
    expect(big.seen.map((p) => p.width)).toEqual([1000, 750, 563, 422, 316, 237, 178, 133]);
    const third = fake([300_000, 204_801, 204_800]);
    expect(await signaturePngBase64(image(1000, 400), third.encode)).not.toBeNull();
    expect(third.seen).toHaveLength(3);
  });

  it('encodes the whole file once, even across 32 768-byte chunks', () => {
    const bytes = new Uint8Array(70_001).map((_, i) => (i * 7) % 256);
    const text = base64OfBytes(bytes);
    expect(text).not.toMatch(/=[^=]/);
    expect(Uint8Array.from(atob(text), (c) => c.charCodeAt(0))).toEqual(bytes);
  });
});
