import { checkText, type Invoice, type InvoiceInputBody } from '../../core';
import { linesFromSaved, linesToInput, type EditedLine } from '../lines';

// What the invoice editor holds (texts as typed), and how it becomes the invoice input the
// service saves.

export type InvoiceContent = {
  clientId: string | null;
  site: string;
  /** As the date field gives it: "YYYY-MM-DD", or anything else while typed. */
  operationDate: string;
  purchaseOrder: string;
  paymentDays: number;
  note: string;
  lines: EditedLine[];
};

/** The body of saving the draft, by the contract the service checks. */
export type InvoiceInput = InvoiceInputBody;

export type BuiltInvoiceInput = { ok: true; input: InvoiceInput } | { ok: false };

const SITE = { max: 300, required: false } as const;
const ORDER = { max: 60, required: false } as const;
const NOTE = { max: 1000, required: false } as const;

/** What the text fields say under them; a draft holding one would be refused for good. */
export function invoiceTextErrors(content: InvoiceContent): { site?: string; purchaseOrder?: string; note?: string } {
  const errors: { site?: string; purchaseOrder?: string; note?: string } = {};
  const site = checkText('normalisedBlock', SITE, content.site);
  const order = checkText('normalisedLine', ORDER, content.purchaseOrder);
  const note = checkText('normalisedBlock', NOTE, content.note);
  if (!site.ok) errors.site = site.error;
  if (!order.ok) errors.purchaseOrder = order.error;
  if (!note.ok) errors.note = note.error;
  return errors;
}

/** A date field's text when it has the form of a date, else none: an incomplete date is sent as null. */
export const dateOrNull = (text: string): string | null => (/^\d{4}-\d{2}-\d{2}$/.test(text) ? text : null);

export function buildInvoiceInput(content: InvoiceContent): BuiltInvoiceInput {
  const lines = linesToInput(content.lines);
  const site = checkText('normalisedBlock', SITE, content.site);
  const order = checkText('normalisedLine', ORDER, content.purchaseOrder);
  const note = checkText('normalisedBlock', NOTE, content.note);
  if (!lines.ok || !site.ok || !order.ok || !note.ok) return { ok: false };
  return {
    ok: true,
    input: {
      clientId: content.clientId,
      site: site.value,
      operationDate: dateOrNull(content.operationDate),
      purchaseOrder: order.value,
      paymentDays: content.paymentDays,
      note: note.value,
      // The editor gives every invoice line its nature; a line without one is a service.
      lines: lines.lines.map((line) => ({ ...line, nature: line.nature ?? 'SERVICE' })),
    },
  };
}

/** Whether a line is at fault ("Complétez ou retirez les lignes signalées."); the texts tell their own. */
export const linesAtFault = (content: InvoiceContent): boolean => !linesToInput(content.lines).ok;

/** A draft as the service gave it, back into editable texts. */
export function invoiceContent(invoice: Invoice): InvoiceContent {
  return {
    clientId: invoice.client?.id ?? null,
    site: invoice.site ?? '',
    operationDate: invoice.operationDate ?? '',
    purchaseOrder: invoice.purchaseOrder ?? '',
    paymentDays: invoice.paymentDays,
    note: invoice.note ?? '',
    lines: linesFromSaved(invoice.lines, 'invoice'),
  };
}
