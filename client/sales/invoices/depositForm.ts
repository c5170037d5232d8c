import { formatAmount, parseAmount, type Invoice } from '../../core';
import { percentOf } from '../lines';
import { INVOICE_TEXTS } from './invoiceTexts';

// The deposit editor's form: how much is asked (the quote's own deposit, a percentage or an
// amount), read with the euro rule, its preview, and the deposit input it becomes.

export type DepositMode = 'DEVIS' | 'POURCENTAGE' | 'MONTANT';
export type DepositInfo = NonNullable<Invoice['deposit']>;

export type DepositForm = {
  mode: DepositMode;
  percentText: string;
  amountText: string;
  operationDate: string;
};

export type DepositInput = {
  mode: DepositMode;
  value: number | null;
  operationDate: string;
  paymentDays: number;
  note: string | null;
};

export const MAX_PERCENT_BP = 10_000;

/** A stored value back into its field: whole units when it can, else its decimals without a trailing zero (1 250 → "12,5"). */
export function storedValueText(value: number): string {
  const whole = Math.floor(value / 100);
  const rest = value % 100;
  if (rest === 0) return String(whole);
  return `${whole},${String(rest).padStart(2, '0').replace(/0$/, '')}`;
}

export function depositFormOf(invoice: Pick<Invoice, 'deposit' | 'operationDate'>): DepositForm {
  const deposit = invoice.deposit;
  const mode: DepositMode = deposit?.mode ?? 'POURCENTAGE';
  const value = deposit?.value ?? null;
  return {
    mode,
    percentText: mode === 'POURCENTAGE' && value !== null ? storedValueText(value) : '',
    amountText: mode === 'MONTANT' && value !== null ? storedValueText(value) : '',
    operationDate: invoice.operationDate ?? '',
  };
}

/** Basis points of a typed percentage ("12,5" → 1 250), or null when it is none or out of 0-100 %. */
export function readPercent(text: string): number | null {
  const bp = parseAmount(text);
  return bp !== null && bp > 0 && bp <= MAX_PERCENT_BP ? bp : null;
}

/** Cents of a typed amount above 0, or null. */
export function readAmount(text: string): number | null {
  const cents = parseAmount(text);
  return cents !== null && cents > 0 ? cents : null;
}

/** "Acompte demandé : … TTC", and whether it asks more than what remains; null while nothing can be shown. */
export function depositPreview(
  form: DepositForm,
  invoice: Pick<Invoice, 'deposit' | 'totalTtcCents'>,
): { text: string; beyond: boolean } | null {
  const deposit = invoice.deposit;
  if (!deposit) return null;
  let cents: number | null;
  if (form.mode === 'DEVIS') cents = deposit.mode === 'DEVIS' ? invoice.totalTtcCents : null;
  else if (form.mode === 'POURCENTAGE') {
    const bp = readPercent(form.percentText);
    const share = bp === null ? null : percentOf(deposit.quoteTotalTtcCents, bp);
    cents = share?.ok ? share.value : null;
  } else cents = readAmount(form.amountText);
  if (cents === null) return null;
  return { text: `Acompte demandé : ${formatAmount(cents)} TTC`, beyond: cents > deposit.remainingCents };
}

/** "Voir et émettre": the deposit input, or the first sentence that stops it. */
export function buildDepositInput(
  form: DepositForm,
  invoice: Pick<Invoice, 'paymentDays' | 'note'>,
): { ok: true; input: DepositInput } | { ok: false; error: string } {
  let value: number | null = null;
  if (form.mode === 'POURCENTAGE') {
    value = readPercent(form.percentText);
    if (value === null) return { ok: false, error: INVOICE_TEXTS.percentRefused };
  } else if (form.mode === 'MONTANT') {
    value = readAmount(form.amountText);
    if (value === null) return { ok: false, error: INVOICE_TEXTS.amountRefused };
  }
  if (!/^\d{4}-\d{2}-\d{2}$/.test(form.operationDate)) return { ok: false, error: INVOICE_TEXTS.dateMissing };
  return {
    ok: true,
    input: {
      mode: form.mode,
      value,
      operationDate: form.operationDate,
      paymentDays: invoice.paymentDays,
      note: invoice.note,
    },
  };
}
