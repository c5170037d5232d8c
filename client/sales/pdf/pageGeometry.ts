// The arithmetic of the page view: the drawing surface for a width, where a click falls on
// the page, and where a signature block sits on it.

/** The drawing surface never exceeds twice the CSS size, whatever the screen density. */
export const MAX_PIXEL_RATIO = 2;

export type DrawingPlan = { scale: number; width: number; height: number };

/** The render scale and the surface size (whole pixels, rounded down) for a page drawn `cssWidth` wide. */
export function drawingPlan(
  cssWidth: number,
  page: { width: number; height: number },
  devicePixelRatio: number | undefined,
): DrawingPlan {
  const ratio = Math.min(devicePixelRatio && devicePixelRatio > 0 ? devicePixelRatio : 1, MAX_PIXEL_RATIO);
  const scale = (cssWidth / page.width) * ratio;
  // A hair over the product, so that 595 × (600 / 595) is 600 and not 599.99…
  const down = (value: number): number => Math.floor(value + 1e-6);
  return { scale, width: down(page.width * scale), height: down(page.height * scale) };
}

const clamp01 = (value: number): number => Math.min(1, Math.max(0, value));

/** A click as fractions of the box, kept between 0 and 1. */
export function pointIn(
  box: { left: number; top: number; width: number; height: number },
  clientX: number,
  clientY: number,
): { x: number; y: number } {
  return { x: clamp01((clientX - box.left) / box.width), y: clamp01((clientY - box.top) / box.height) };
}

/** Where Enter or Space places a block: the usual place of a signature, bottom right. */
export const KEYBOARD_POINT = { x: 0.75, y: 0.88 } as const;

export type BlockKind = 'COMPLET' | 'PARAPHE';
export type BlockSize = 'PETIT' | 'NORMAL' | 'GRAND';
export type PlacedBlock = { page: number; x: number; y: number; size: BlockSize; kind: BlockKind };

const BASE: Record<BlockKind, { w: number; h: number }> = { COMPLET: { w: 230, h: 92 }, PARAPHE: { w: 70, h: 35 } };
const FACTOR: Record<BlockSize, number> = { PETIT: 0.75, NORMAL: 1, GRAND: 1.3 };

/** A block's box in page units: its size (never larger than the page), centred on its point held inside the page. */
export function blockBox(
  block: Pick<PlacedBlock, 'x' | 'y' | 'size' | 'kind'>,
  page: { width: number; height: number },
): { left: number; top: number; width: number; height: number } {
  const base = BASE[block.kind];
  const r = Math.min(FACTOR[block.size], page.width / base.w, page.height / base.h);
  const width = base.w * r;
  const height = base.h * r;
  const cx = Math.min(Math.max(block.x * page.width, width / 2), page.width - width / 2);
  const cy = Math.min(Math.max(block.y * page.height, height / 2), page.height - height / 2);
  return { left: cx - width / 2, top: cy - height / 2, width, height };
}

export const BLOCK_TEXT: Record<BlockKind, string> = {
  COMPLET: 'Signature, tampon et date',
  PARAPHE: 'Signature seule',
};
