import { formatAmount, formatQuantityUnit, formatRate, type Unit } from '../../core';
import type { DocumentKind } from './editedLine';
import type { RateRow } from './totals';

// What the lines and totals block of a saved document shows, from the figures the
// service computed for it.

export type SavedDocumentLine = {
  label: string;
  unit: Unit;
  qtyMilli: number;
  unitPriceCents: number;
  vatBp: number | null;
  lineTotalCents: number;
};

export type SavedDocument = {
  lines: readonly SavedDocumentLine[];
  byRate: readonly RateRow[];
  totalHtCents: number;
  totalTtcCents: number;
  chargesVat: boolean;
  vatKnown: boolean;
};

export type SavedTotalsView = {
  lines: { label: string; total: string; detail: string; free: boolean }[];
  rows: { label: string; amount: string }[];
  notes: string[];
};

export function savedTotalsView(kind: DocumentKind, doc: SavedDocument, invoiceKind?: string): SavedTotalsView {
  const { chargesVat, vatKnown } = doc;
  const showRows = chargesVat && vatKnown;
  // Only plain invoices flag a line at 0 € (not deposits or credit notes).
  const flagFree = kind === 'quote' || invoiceKind === 'FACTURE';
  const rows = [{ label: 'Total HT', amount: formatAmount(doc.totalHtCents) }];
  if (showRows)
    for (const r of doc.byRate) rows.push({ label: `TVA ${formatRate(r.vatBp)}`, amount: formatAmount(r.vatCents) });
  if (showRows || !chargesVat) rows.push({ label: 'Total TTC', amount: formatAmount(doc.totalTtcCents) });
  const notes: string[] = [];
  if (!chargesVat && kind === 'quote') notes.push('TVA non applicable, article 293 B du CGI.');
  if (chargesVat && !vatKnown && kind === 'invoice') notes.push("La TVA s'affichera quand vos taux seront confirmés.");
  return {
    lines: doc.lines.map((line) => {
      const base = `${formatQuantityUnit(line.qtyMilli, line.unit)} × ${formatAmount(line.unitPriceCents)} HT`;
      return {
        label: line.label,
        total: formatAmount(line.lineTotalCents),
        // Without VAT no rate is shown, whatever an older record holds: the exemption stands alone.
        detail: showRows && line.vatBp !== null ? `${base} · TVA ${formatRate(line.vatBp)}` : base,
        free: flagFree && line.unitPriceCents === 0,
      };
    }),
    rows,
    notes,
  };
}
