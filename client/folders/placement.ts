// The blocks the owner places before signing, one page shown at a time: at most one block a
// page, kept sorted by page, and the lines the placement screen shows about them.
import type { BlockKind, BlockSize, PlacedBlock } from '../sales/pdf';

export type Choice = { kind: BlockKind; size: BlockSize };

const byPage = (blocks: PlacedBlock[]): PlacedBlock[] => [...blocks].sort((a, b) => a.page - b.page);

/** A block of the current choice at the point, replacing the one already on that page. */
export function placeBlock(
  blocks: readonly PlacedBlock[],
  page: number,
  point: { x: number; y: number },
  choice: Choice,
): PlacedBlock[] {
  return byPage([...blocks.filter((b) => b.page !== page), { page, ...point, ...choice }]);
}

/** A new kind or size is also given to the block of the shown page, when there is one. */
export function rechoose(blocks: readonly PlacedBlock[], page: number, choice: Choice): PlacedBlock[] {
  return blocks.map((b) => (b.page === page ? { ...b, ...choice } : b));
}

export function removeBlock(blocks: readonly PlacedBlock[], page: number): PlacedBlock[] {
  return blocks.filter((b) => b.page !== page);
}

/** "Parapher toutes les pages": small initials at the bottom right of every page still without a block. */
export function initialEveryPage(blocks: readonly PlacedBlock[], pageCount: number): PlacedBlock[] {
  const taken = new Set(blocks.map((b) => b.page));
  const added: PlacedBlock[] = [];
  for (let page = 1; page <= pageCount; page++)
    if (!taken.has(page)) added.push({ page, x: 0.9, y: 0.94, size: 'PETIT', kind: 'PARAPHE' });
  return byPage([...blocks, ...added]);
}

export function placementStatus(blocks: readonly PlacedBlock[]): string {
  if (blocks.length === 0) return 'Aucun bloc posé.';
  const pages = blocks.map((b) => b.page).join(', ');
  return blocks.length === 1 ? `1 bloc posé (page ${pages}).` : `${blocks.length} blocs posés (pages ${pages}).`;
}

export function placementHelp(blocks: readonly PlacedBlock[], page: number): string {
  return blocks.some((b) => b.page === page)
    ? 'Touchez ailleurs pour déplacer le bloc.'
    : "Touchez ou cliquez l'endroit où poser votre signature. Vous pouvez la déplacer avant de signer.";
}

/** What stops a signing on the device: the owner's signature, and the stamp a full block carries. */
export type SigningGate = 'SIGNATURE' | 'STAMP' | null;

export function signingGate(
  blocks: readonly PlacedBlock[],
  images: { signature: boolean; stamp: boolean },
): SigningGate {
  if (!images.signature) return 'SIGNATURE';
  if (!images.stamp && blocks.some((b) => b.kind === 'COMPLET')) return 'STAMP';
  return null;
}
