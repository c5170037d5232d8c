import { formatAmount, formatDate, type Invoice } from '../../core';
import { TOTAL_LABELS, type SavedDocument, type TotalLabels } from '../lines';
import { paymentTermText } from '../settings';
import { kindLabel, OPERATION_NATURE_TEXT } from './invoiceTexts';

// What the invoice preview shows, decided from the record: the checking screen and the issued
// invoice share it. A credit note shows its amounts negated; a balance, what its deposits leave.

export type InvoicePreviewView = {
  title: string;
  header: string[];
  /** The lines and totals, as the shared block draws them. */
  document: SavedDocument;
  labels: TotalLabels;
  deductions: { works: string; rows: { label: string; amounts: string }[]; unpaid: string[] } | null;
  term: string | null;
  note: string | null;
};

type Amounts = { totalHtCents: number; totalVatCents: number; totalTtcCents: number };

function amountsText(a: Amounts, showVat: boolean, sign: 1 | -1): string {
  const parts = [`HT ${formatAmount(sign * a.totalHtCents)}`];
  if (showVat) parts.push(`TVA ${formatAmount(sign * a.totalVatCents)}`);
  parts.push(`TTC ${formatAmount(sign * a.totalTtcCents)}`);
  return parts.join(' · ');
}

const negated = (invoice: Invoice): SavedDocument => ({
  ...invoice,
  lines: invoice.lines.map((l) => ({ ...l, lineTotalCents: -l.lineTotalCents })),
  byRate: invoice.byRate.map((r) => ({ ...r, baseCents: -r.baseCents, vatCents: -r.vatCents })),
  totalHtCents: -invoice.totalHtCents,
  totalTtcCents: -invoice.totalTtcCents,
});

export function invoicePreviewView(invoice: Invoice): InvoicePreviewView {
  const client = invoice.client;
  const credit = invoice.kind === 'AVOIR';
  const balance = invoice.worksTotals !== null && invoice.deductions.length > 0;
  const header = [client?.name ?? 'Client à choisir'];
  if (client?.addressLine1) header.push(client.addressLine1);
  const place = [client?.postalCode, client?.city].filter((v) => v).join(' ');
  if (place) header.push(place);
  if (client?.kind === 'PROFESSIONNEL' && client.siren) header.push(`SIREN ${client.siren}`);
  if (invoice.site) header.push(`Lieu : ${invoice.site}`);
  if (invoice.operationDate) header.push(`Date des travaux ou de la vente : ${formatDate(invoice.operationDate)}`);
  if (invoice.purchaseOrder) header.push(`Bon de commande : ${invoice.purchaseOrder}`);
  if (invoice.quote?.number) header.push(`Devis ${invoice.quote.number}`);
  if (invoice.operationNature) header.push(OPERATION_NATURE_TEXT[invoice.operationNature]);

  const showVat = invoice.chargesVat && invoice.vatKnown;
  const deductions =
    balance && invoice.worksTotals
      ? {
          works: amountsText(invoice.worksTotals, showVat, 1),
          rows: invoice.deductions.map((d) => ({
            label: `Acompte ${d.number ?? ''} du ${d.issuedOn ? formatDate(d.issuedOn) : ''}`,
            amounts: amountsText(d, showVat, -1),
          })),
          unpaid:
            invoice.status === 'BROUILLON'
              ? invoice.deductions
                  .filter((d) => !d.paid)
                  .map((d) => `L'acompte ${d.number ?? ''} n'est pas encore payé : il reste dû à part.`)
              : [],
        }
      : null;

  return {
    title: kindLabel(invoice.kind, invoice.deductions.length),
    header,
    document: credit ? negated(invoice) : invoice,
    labels: balance ? { ht: 'Reste à payer HT', ttc: 'Reste à payer TTC' } : TOTAL_LABELS,
    deductions,
    term: credit ? null : `À payer sous : ${paymentTermText(invoice.paymentDays).toLowerCase()}.`,
    note: invoice.note ? (credit ? `Motif : ${invoice.note}` : invoice.note) : null,
  };
}
