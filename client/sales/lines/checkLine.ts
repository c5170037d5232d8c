import { checkText, FORBIDDEN_CHARACTER_MESSAGE, parseAmount, parseQuantity, type Unit } from '../../core';

// The check of one line being edited, in the order the owner reads the fields;
// the first failure is the line's error text.

export const MAX_UNIT_PRICE_CENTS = 100_000_000;
export const LABEL_MAX = 200;

export type LineText = { label: string; qtyText: string; priceText: string; unit: Unit };
export type CheckedLine = { ok: true; qtyMilli: number; unitPriceCents: number } | { ok: false; error: string };

function labelError(label: string): string | null {
  const checked = checkText('normalisedLine', { max: LABEL_MAX }, label);
  if (checked.ok) return null;
  if (label.trim() === '') return 'Donnez une désignation.';
  // Caught here rather than refused later by the service with a bare 400.
  if (checked.error === FORBIDDEN_CHARACTER_MESSAGE) {
    return 'La désignation contient un caractère interdit (retour à la ligne ou caractère de contrôle).';
  }
  return `La désignation compte au plus ${LABEL_MAX} caractères.`;
}

export function checkLine(line: LineText): CheckedLine {
  const label = labelError(line.label);
  if (label) return { ok: false, error: label };
  const qty = parseQuantity(line.qtyText, line.unit);
  if (!qty.ok) {
    return {
      ok: false,
      error:
        qty.code === 'UNITE_ENTIERE'
          ? 'Cette unité se compte en nombres entiers.'
          : 'Écrivez une quantité, par exemple 2 ou 1,5.',
    };
  }
  if (qty.milli < 1) return { ok: false, error: 'La quantité doit être plus grande que zéro.' };
  const price = parseAmount(line.priceText);
  if (price === null) return { ok: false, error: 'Écrivez le prix en euros, par exemple 90 ou 14,90.' };
  if (price > MAX_UNIT_PRICE_CENTS) return { ok: false, error: 'Un prix ne peut pas dépasser 1 000 000 €.' };
  return { ok: true, qtyMilli: qty.milli, unitPriceCents: price };
}
