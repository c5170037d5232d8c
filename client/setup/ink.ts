// Ink isolation: the dark strokes of a drawing or a photo of a signature, cropped with a
// margin and turned into one dark grey on a transparent background.

export type InkImage = { width: number; height: number; pixels: Uint8ClampedArray };

export const INK = {
  margin: 8,
  minShare: 0.002,
  maxShare: 0.4,
  thresholdLow: 90,
  thresholdHigh: 220,
  grey: 26,
} as const;

/** Luminance of a pixel; a mostly transparent pixel counts as white paper. */
function valueAt(p: ArrayLike<number>, i: number): number {
  if (p[i + 3]! < 128) return 255;
  return 0.299 * p[i]! + 0.587 * p[i + 1]! + 0.114 * p[i + 2]!;
}

export function isolateInk(
  pixels: ArrayLike<number>,
  width: number,
  height: number,
  threshold?: number,
): InkImage | null {
  const n = width * height;
  if (n <= 0 || pixels.length < 4 * n) return null;
  let sum = 0;
  for (let k = 0; k < n; k++) sum += valueAt(pixels, 4 * k);
  const limit = threshold ?? Math.min(INK.thresholdHigh, Math.max(INK.thresholdLow, sum / n - 40));
  let count = 0;
  let left = width,
    top = height,
    right = -1,
    bottom = -1;
  const ink = new Uint8Array(n);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const k = y * width + x;
      if (valueAt(pixels, 4 * k) > limit) continue;
      ink[k] = 1;
      count++;
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
    }
  }
  if (count < INK.minShare * n || count > INK.maxShare * n) return null;
  left = Math.max(0, left - INK.margin);
  top = Math.max(0, top - INK.margin);
  right = Math.min(width - 1, right + INK.margin);
  bottom = Math.min(height - 1, bottom + INK.margin);
  const w = right - left + 1;
  const h = bottom - top + 1;
  const out = new Uint8ClampedArray(4 * w * h);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      if (!ink[(top + y) * width + left + x]) continue;
      const o = 4 * (y * w + x);
      out[o] = out[o + 1] = out[o + 2] = INK.grey;
      out[o + 3] = 255;
    }
  }
  return { width: w, height: h, pixels: out };
}
