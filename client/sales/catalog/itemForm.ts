import { formatAmountInput, parseAmount, type JsonObject, type Unit } from '../../core';
import type { VatCategory, VatState } from '../vat';
import type { CatalogItem, ItemKind } from './catalogItem';

// The item form: its fields as typed, its checks in the order the owner reads
// them, and the input it sends.

export const MAX_PRICE_CENTS = 100_000_000;
export const DURATIONS = [15, 30, 45, 60, 90, 120, 180, 240, 480] as const;

export type ItemFields = {
  kind: ItemKind;
  label: string;
  reference: string;
  unit: Unit;
  priceText: string;
  /** Null: no category chosen ("Taux à choisir"). */
  vatCategory: VatCategory | null;
  purchaseText: string;
  onRequestLink: boolean;
  restockText: string;
  durationMinutes: number | null;
};

export function itemFields(item: CatalogItem | null): ItemFields {
  return {
    kind: item?.kind ?? 'ARTICLE',
    label: item?.label ?? '',
    reference: item?.reference ?? '',
    unit: item?.unit ?? 'PIECE',
    priceText: item ? formatAmountInput(item.unitPriceCents) : '',
    vatCategory: item?.vatCategory ?? 'NORMAL',
    purchaseText: formatAmountInput(item?.purchasePriceCents ?? null),
    onRequestLink: item?.onRequestLink ?? false,
    restockText: item?.restockDays === null || item?.restockDays === undefined ? '' : String(item.restockDays),
    durationMinutes: item?.durationMinutes ?? null,
  };
}

/** Once the categories arrive, a category they do not offer is no choice at all. */
export function reconcileCategory(category: VatCategory | null, vat: VatState): VatCategory | null {
  if (vat.status !== 'ready' || category === null) return category;
  return vat.vat.options.some((o) => o.category === category) ? category : null;
}

/** Units counted in time carry no usual duration. */
export const takesDuration = (unit: Unit): boolean => unit !== 'HEURE' && unit !== 'JOUR';

export function durationChoices(stored: number | null): number[] {
  const all = new Set<number>(DURATIONS);
  if (stored !== null) all.add(stored);
  return [...all].sort((a, b) => a - b);
}

export type ItemFormResult = { ok: true; input: JsonObject } | { ok: false; error: string };

export function itemInput(fields: ItemFields): ItemFormResult {
  if (fields.label.trim() === '') return { ok: false, error: 'Donnez un nom.' };
  const price = parseAmount(fields.priceText);
  const purchase = fields.purchaseText.trim() === '' ? null : parseAmount(fields.purchaseText);
  if (price === null || (fields.purchaseText.trim() !== '' && purchase === null)) {
    return { ok: false, error: 'Écrivez les prix en euros, par exemple 90 ou 14,90.' };
  }
  if (price > MAX_PRICE_CENTS || (purchase ?? 0) > MAX_PRICE_CENTS) {
    return { ok: false, error: 'Un prix ne peut pas dépasser 1 000 000 €.' };
  }
  if (fields.vatCategory === null) return { ok: false, error: 'Choisissez le taux de TVA.' };
  const restock = fields.restockText.trim();
  if (restock !== '' && (!/^\d{1,3}$/.test(restock) || Number(restock) > 120)) {
    return { ok: false, error: "Le délai pour en recevoir s'écrit en jours, de 0 à 120." };
  }
  return {
    ok: true,
    input: {
      kind: fields.kind,
      label: fields.label.trim(),
      reference: fields.reference.trim() === '' ? null : fields.reference.trim(),
      unit: fields.unit,
      unitPriceCents: price,
      vatCategory: fields.vatCategory,
      purchasePriceCents: purchase,
      onRequestLink: fields.onRequestLink,
      restockDays: fields.kind === 'ARTICLE' && restock !== '' ? Number(restock) : null,
      durationMinutes: takesDuration(fields.unit) ? fields.durationMinutes : null,
    },
  };
}
