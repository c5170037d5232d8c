// What the receipts book shows of its rows and totals.
import { MONTH_NAMES, PAYMENT_METHOD_LABELS, type LedgerRow, type ReceiptsLedger } from '../../core';

/** The row's title: its invoice number, else "Recette sans facture" or the reference; refunds and cancellations say so. */
export function rowTitle(row: Pick<LedgerRow, 'source' | 'invoiceNumber' | 'reference' | 'cancelsId'>): string {
  const named = row.invoiceNumber ?? (row.source === 'RECETTE' ? 'Recette sans facture' : (row.reference ?? ''));
  const refund = row.source === 'REMBOURSEMENT' ? `Remboursement ${named}` : named;
  return row.cancelsId !== null ? `${refund} (annulation)` : refund;
}

/** The line under the row: its title and how it was paid. */
export function rowDetail(row: LedgerRow): string {
  return `${rowTitle(row)} · ${PAYMENT_METHOD_LABELS[row.method]}`;
}

export const clientOf = (row: Pick<LedgerRow, 'clientLabel'>): string => row.clientLabel ?? 'Client de passage';

const capitalised = (word: string): string => word.charAt(0).toUpperCase() + word.slice(1);
export const QUARTER_WORDS = ['1er trimestre', '2e trimestre', '3e trimestre', '4e trimestre'];

export type TotalLine = { label: string; amountCents: number; strong: boolean };

/** Each month with a non-zero amount, the four quarters always, then the year. */
export function totalLines(ledger: Pick<ReceiptsLedger, 'year' | 'months' | 'quarters' | 'total'>): TotalLine[] {
  const months = ledger.months
    .map((m, i) => ({ label: capitalised(MONTH_NAMES[i] ?? m.key), amountCents: m.amountCents, strong: false }))
    .filter((m) => m.amountCents !== 0);
  const quarters = ledger.quarters.map((q, i) => ({
    label: `Total ${QUARTER_WORDS[i] ?? q.key}`,
    amountCents: q.amountCents,
    strong: false,
  }));
  return [
    ...months,
    ...quarters,
    { label: `Total ${ledger.year}`, amountCents: ledger.total.amountCents, strong: true },
  ];
}

export const ledgerFileName = (year: number, format: 'pdf' | 'csv'): string => `livre-des-recettes-${year}.${format}`;
