import { formatAmountInput, formatQuantity, type Unit } from '../../core';
import type { CatalogItem } from '../catalog';
import { checkLine, type CheckedLine } from './checkLine';
import { defaultCategory, type VatCategory, type VatState } from '../vat';

// A document line while it is edited: every field as the owner typed it. It
// becomes a line input only when every line of the document passes checkLine.

export type LineNature = 'BIEN' | 'SERVICE';
export type DocumentKind = 'quote' | 'invoice';

export type EditedLine = {
  /** Stable key of the row while edited (not sent). */
  key: string;
  catalogItemId: string | null;
  label: string;
  qtyText: string;
  priceText: string;
  unit: Unit;
  vatCategory: VatCategory;
  /** Invoices only. */
  nature: LineNature | null;
};

export type LineInput = {
  catalogItemId: string | null;
  label: string;
  unit: Unit;
  qtyMilli: number;
  unitPriceCents: number;
  vatCategory: VatCategory;
  nature?: LineNature;
};

/** A saved line as the service returns it (the fields the editor reads back). */
export type SavedLine = {
  catalogItemId: string | null;
  label: string;
  unit: Unit;
  qtyMilli: number;
  unitPriceCents: number;
  vatCategory: VatCategory;
  nature?: LineNature | null;
};

export const MAX_LINES = 200;

let counter = 0;
const newKey = (): string => `ligne-${(counter += 1)}`;

export function freeLine(kind: DocumentKind, vat: VatState): EditedLine {
  return {
    key: newKey(),
    catalogItemId: null,
    label: '',
    qtyText: '1',
    priceText: '',
    unit: 'FORFAIT',
    vatCategory: defaultCategory(vat),
    nature: kind === 'invoice' ? 'SERVICE' : null,
  };
}

export function lineFromItem(item: CatalogItem, kind: DocumentKind): EditedLine {
  return {
    key: newKey(),
    catalogItemId: item.id,
    label: item.label,
    qtyText: '1',
    priceText: formatAmountInput(item.unitPriceCents),
    unit: item.unit,
    vatCategory: item.vatCategory,
    nature: kind === 'invoice' ? (item.kind === 'ARTICLE' ? 'BIEN' : 'SERVICE') : null,
  };
}

/** A loaded document's lines back into text: quantity in its display form, price in its input form. */
export function linesFromSaved(lines: readonly SavedLine[], kind: DocumentKind): EditedLine[] {
  return lines.map((line) => ({
    key: newKey(),
    catalogItemId: line.catalogItemId,
    label: line.label,
    qtyText: formatQuantity(line.qtyMilli),
    priceText: formatAmountInput(line.unitPriceCents),
    unit: line.unit,
    vatCategory: line.vatCategory,
    nature: kind === 'invoice' ? (line.nature ?? 'SERVICE') : null,
  }));
}

export type LinesCheck = { ok: true; lines: LineInput[] } | { ok: false; checks: CheckedLine[] };

/** The line inputs of the document, or every line's check when one fails. */
export function linesToInput(lines: readonly EditedLine[]): LinesCheck {
  const checks = lines.map(checkLine);
  if (!checks.every((c) => c.ok)) return { ok: false, checks };
  return {
    ok: true,
    lines: lines.map((line, i) => {
      const checked = checks[i] as Extract<CheckedLine, { ok: true }>;
      const input: LineInput = {
        catalogItemId: line.catalogItemId,
        // The service normalises the same way; sending it trimmed keeps the draft equal to the saved one.
        label: line.label.replace(/\t/g, ' ').trim(),
        unit: line.unit,
        qtyMilli: checked.qtyMilli,
        unitPriceCents: checked.unitPriceCents,
        vatCategory: line.vatCategory,
      };
      if (line.nature) input.nature = line.nature;
      return input;
    }),
  };
}
