import {
  formatAmountInput,
  inputIssue,
  parseAmount,
  paymentInputSchema,
  type Invoice,
  type PaymentInputBody,
  type PaymentMethod,
} from '../../../core';

// The payment form: what it starts from (the organisation's today, a transfer, the balance as
// typed "90" or "14,90"), and the check that turns it into the payment body, the whole body
// checked against the contract the service holds before anything is scheduled.

export type PaymentForm = { paidOn: string; method: PaymentMethod; amount: string };

export const PAYMENT_TEXTS = {
  badDate: 'Indiquez la date du paiement.',
  badAmount: 'Écrivez le montant reçu en euros, par exemple 120 ou 89,90.',
  scheduled: 'Paiement programmé',
  recorded: 'Paiement enregistré.',
} as const;

export function paymentFormFor(invoice: Pick<Invoice, 'balanceCents'>, today: string): PaymentForm {
  return {
    paidOn: today,
    method: 'VIREMENT',
    amount: invoice.balanceCents > 0 ? formatAmountInput(invoice.balanceCents) : '',
  };
}

const DATE_FORM = /^\d{4}-\d{2}-\d{2}$/;

export type PaymentCheck = { ok: true; body: PaymentInputBody } | { ok: false; message: string };

export function checkPayment(form: PaymentForm): PaymentCheck {
  if (!DATE_FORM.test(form.paidOn)) return { ok: false, message: PAYMENT_TEXTS.badDate };
  const amountCents = parseAmount(form.amount);
  if (amountCents === null || amountCents <= 0) return { ok: false, message: PAYMENT_TEXTS.badAmount };
  const body: PaymentInputBody = { paidOn: form.paidOn, method: form.method, amountCents };
  // A day before 2000 or one that does not exist is the date's fault; the rest, the amount's.
  const issue = inputIssue(paymentInputSchema, body);
  if (issue) return { ok: false, message: issue.path === 'paidOn' ? PAYMENT_TEXTS.badDate : PAYMENT_TEXTS.badAmount };
  return { ok: true, body };
}
