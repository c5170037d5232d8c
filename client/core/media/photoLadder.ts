// The steps a photo goes down before it leaves the device: each rung draws the picture with its
// longer side at most the rung's side and encodes it as JPEG at the rung's quality; the first
// encoding within the target is sent, else the smallest one within the largest size accepted.

export const PHOTO_TARGET_BYTES = 460_800; // 450 KiB
export const PHOTO_MAX_BYTES = 1_572_864; // 1.5 MiB

export type LadderRung = { side: number; quality: number };
export const CAPTURE_LADDER: readonly LadderRung[] = [
  { side: 1600, quality: 0.8 },
  { side: 1600, quality: 0.7 },
  { side: 1280, quality: 0.7 },
  { side: 1024, quality: 0.6 },
];

/** The picture's size scaled so that its longer side is at most `side`: never enlarged, each side at least 1 px. */
export function scaledSize(width: number, height: number, side: number): { width: number; height: number } {
  const scale = Math.min(1, side / Math.max(width, height));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/** Draws and encodes at one rung; null when the device cannot draw or encode. */
export type RungEncoder<T extends { size: number }> = (rung: LadderRung) => Promise<T | null>;

/** The encoding to send, or null when none fits or the device cannot make one. */
export async function climbDown<T extends { size: number }>(encode: RungEncoder<T>): Promise<T | null> {
  const made: T[] = [];
  for (const rung of CAPTURE_LADDER) {
    const encoded = await encode(rung);
    if (encoded === null) return null;
    if (encoded.size <= PHOTO_TARGET_BYTES) return encoded;
    made.push(encoded);
  }
  const fitting = made.filter((e) => e.size <= PHOTO_MAX_BYTES);
  return fitting.reduce<T | null>((best, e) => (best === null || e.size < best.size ? e : best), null);
}
