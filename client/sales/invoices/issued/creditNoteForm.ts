import {
  creditNoteInputSchema,
  formatQuantity,
  formatQuantityUnit,
  inputIssue,
  parseQuantity,
  type CreditNoteInputBody,
  type Invoice,
} from '../../../core';

// The credit note form: the lines still open to it, the choices it offers, and the check that
// turns it into the credit note body, the reason on one line as the service holds it, so that
// nothing is refused after the five seconds the scheduling waits.

export type CreditMode = 'TOUT' | 'LIGNES';
export type InvoiceLine = Invoice['lines'][number];

export type CreditForm = {
  mode: CreditMode;
  /** With `TOUT`: the stocked articles come back. */
  backToStock: boolean;
  /** With `LIGNES`: the quantity typed per line id, and its box. */
  quantities: Record<string, string>;
  lineStock: Record<string, boolean>;
  reason: string;
};

export const CREDIT_TEXTS = {
  noLine: 'Indiquez la quantité à reprendre sur au moins une ligne.',
  badReason: 'Le motif doit tenir sur une ligne, en 300 caractères au plus.',
  scheduled: 'Avoir programmé',
  correctionScheduled: 'Correction programmée',
  corrected: 'Avoir émis. Copie prête à corriger.',
} as const;

export const emptyCreditForm = (): CreditForm => ({
  mode: 'TOUT',
  backToStock: false,
  quantities: {},
  lineStock: {},
  reason: '',
});

/** Only the lines with something left to take back take part. */
export const creditableLines = (invoice: Invoice): InvoiceLine[] =>
  invoice.lines.filter((l) => (l.creditableQtyMilli ?? 0) > 0);

/** A deposit invoice is taken back whole. */
export function creditModes(invoice: Invoice): { value: CreditMode; label: string }[] {
  const whole = { value: 'TOUT' as const, label: 'Toute la facture (ce qui reste)' };
  return invoice.kind === 'ACOMPTE' ? [whole] : [whole, { value: 'LIGNES', label: 'Certaines lignes' }];
}

/** With `TOUT`, the box is offered when one of the lines moved stock. */
export const offersStockBack = (invoice: Invoice): boolean => creditableLines(invoice).some((l) => l.stocked);

export const leftText = (line: InvoiceLine): string =>
  `Reste à reprendre : ${formatQuantityUnit(line.creditableQtyMilli ?? 0, line.unit)}`;

export const quantityPlaceholder = (line: InvoiceLine): string => formatQuantity(line.creditableQtyMilli ?? 0);

export type CreditCheck = { ok: true; body: CreditNoteInputBody } | { ok: false; message: string };

export function checkCreditNote(invoice: Invoice, form: CreditForm): CreditCheck {
  const trimmed = form.reason.trim();
  const reason = trimmed === '' ? null : trimmed;
  let body: CreditNoteInputBody;
  if (form.mode === 'TOUT') {
    body = { mode: 'TOUT', backToStock: offersStockBack(invoice) && form.backToStock, reason };
  } else {
    const lines: NonNullable<CreditNoteInputBody['lines']> = [];
    for (const line of creditableLines(invoice)) {
      const typed = (form.quantities[line.id] ?? '').trim();
      if (typed === '') continue;
      const read = parseQuantity(typed, line.unit);
      if (!read.ok || read.milli <= 0) return { ok: false, message: `Quantité illisible pour « ${line.label} ».` };
      const left = line.creditableQtyMilli ?? 0;
      if (read.milli > left)
        return {
          ok: false,
          message: `Pour « ${line.label} », il reste au plus ${formatQuantityUnit(left, line.unit)} à reprendre.`,
        };
      lines.push({ lineId: line.id, qtyMilli: read.milli, backToStock: line.stocked && !!form.lineStock[line.id] });
    }
    if (lines.length === 0) return { ok: false, message: CREDIT_TEXTS.noLine };
    body = { mode: 'LIGNES', lines, reason };
  }
  const issue = inputIssue(creditNoteInputSchema, body);
  if (issue) return { ok: false, message: issue.path === 'reason' ? CREDIT_TEXTS.badReason : CREDIT_TEXTS.noLine };
  return { ok: true, body };
}
