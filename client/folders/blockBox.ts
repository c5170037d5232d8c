// Where a signature block is drawn on a page, as the placing screen shows it and the service
// draws it: the same rule on both sides (contracts/block-box.json holds the cases).
export type BlockKind = 'COMPLET' | 'PARAPHE';
export type BlockSize = 'PETIT' | 'NORMAL' | 'GRAND';
export type Placement = { page: number; x: number; y: number; size: BlockSize; kind: BlockKind };
export type Box = { left: number; top: number; width: number; height: number };

const BASE: Record<BlockKind, { width: number; height: number }> = {
  COMPLET: { width: 230, height: 92 },
  PARAPHE: { width: 70, height: 35 },
};
const FACTOR: Record<BlockSize, number> = { PETIT: 0.75, NORMAL: 1, GRAND: 1.3 };

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), high);

/** The block in page units from the top left corner, never larger than the page and wholly on it. */
export function blockBox(pageWidth: number, pageHeight: number, placement: Omit<Placement, 'page'>): Box {
  const base = BASE[placement.kind];
  const r = Math.min(FACTOR[placement.size], pageWidth / base.width, pageHeight / base.height);
  const width = base.width * r;
  const height = base.height * r;
  const cx = clamp(placement.x * pageWidth, width / 2, pageWidth - width / 2);
  const cy = clamp(placement.y * pageHeight, height / 2, pageHeight - height / 2);
  return { left: cx - width / 2, top: cy - height / 2, width, height };
}
