import type { CheckedLine } from './checkLine';
import type { DocumentKind, EditedLine } from './editedLine';
import { computeTotals, type RateRow } from './totals';
import { optionOf, type VatState } from '../vat';

// What the "Totaux" block of an editor shows, decided from the lines being
// edited and the rate options. Invalid lines never stop editing: they only
// leave the figures at "—".

export type LiveTotals = {
  /** VAT is charged: the line editor offers a rate on each line only then. */
  vatApplies: boolean;
  /** Rate rows and the TTC line are shown (VAT applies and the rates are usable). */
  showVat: boolean;
  htCents: number | null;
  rows: RateRow[];
  ttcCents: number | null;
  notes: string[];
  warning: string | null;
};

export const TOO_LARGE: Record<DocumentKind, string> = {
  quote: 'Le total de ce devis est trop grand.',
  invoice: 'Le total de cette facture est trop grand.',
};

export function liveTotals(input: {
  kind: DocumentKind;
  lines: readonly EditedLine[];
  checks: readonly CheckedLine[];
  vat: VatState;
  /** The document's own say before the options arrive; a new quote assumes VAT. */
  documentChargesVat?: boolean | null;
}): LiveTotals {
  const { kind, lines, checks, vat } = input;
  const vatApplies = vat.status === 'ready' ? vat.vat.chargesVat : (input.documentChargesVat ?? true);
  const ratesUsable =
    vat.status === 'ready' && vat.vat.confirmed && lines.every((l) => optionOf(vat, l.vatCategory) !== undefined);
  const showVat = vatApplies && ratesUsable;

  const notes: string[] = [];
  if (!vatApplies) {
    notes.push(
      kind === 'quote'
        ? 'TVA non applicable, article 293 B du CGI.'
        : 'Vous ne facturez pas la TVA : la mention qui convient est ajoutée sur la facture.',
    );
  } else if (!ratesUsable) {
    notes.push("La TVA s'affichera quand vos taux seront confirmés.");
  } else if (kind === 'invoice') {
    notes.push("L'aperçu reprend les taux du jour des travaux.");
  }

  const blank: LiveTotals = { vatApplies, showVat, htCents: null, rows: [], ttcCents: null, notes, warning: null };
  if (lines.length === 0 || !checks.every((c) => c.ok)) return blank;

  const totals = computeTotals(
    lines.map((line, i) => {
      const checked = checks[i] as Extract<CheckedLine, { ok: true }>;
      return {
        qtyMilli: checked.qtyMilli,
        unitPriceCents: checked.unitPriceCents,
        vatBp: showVat ? (optionOf(vat, line.vatCategory)?.rateBp ?? 0) : 0,
      };
    }),
    showVat,
  );
  if (!totals.ok) return { ...blank, warning: totals.code === 'TOTAL_TROP_GRAND' ? TOO_LARGE[kind] : null };
  return {
    ...blank,
    htCents: totals.value.totalHtCents,
    rows: totals.value.byRate,
    ttcCents: totals.value.totalTtcCents,
  };
}
