import { describe, expect, it } from 'vitest';
import table from '../../../../contracts/receipt_inputs.json';
import { inputIssue } from './invoiceInputs';
import { receiptInputSchema } from './micro';

// The same table of bodies as the service's tests: a receipt the program would send is accepted
// or refused here as the service does, with the first issue it reports.

type Case = {
  about: string;
  set?: Record<string, unknown>;
  unset?: string[];
  issue?: { path: string; message: string };
};

describe('the receipt body', () => {
  const { base, cases } = table.receipt as { base: Record<string, unknown>; cases: Case[] };
  it.each(cases)('$about', (c) => {
    const body: Record<string, unknown> = { ...structuredClone(base), ...structuredClone(c.set ?? {}) };
    for (const key of c.unset ?? []) delete body[key];
    expect(inputIssue(receiptInputSchema, body)).toEqual(c.issue ?? null);
  });
});
