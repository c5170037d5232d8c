import { describe, expect, it } from 'vitest';
import type { z } from 'zod';
import table from '../../../../contracts/invoice_inputs.json';
import {
  creditNoteInputSchema,
  depositInputSchema,
  inputIssue,
  invoiceInputSchema,
  issueRequestSchema,
  paymentInputSchema,
} from './invoiceInputs';

// The same table of bodies as the service's tests: what the program would send is accepted
// or refused here as the service does, with the first issue it reports.

type Case = {
  about: string;
  set?: Record<string, unknown>;
  unset?: string[];
  issue?: { path: string; message: string };
};
type Table = { base: Record<string, unknown>; cases: Case[] };

const schemas: Record<'invoice' | 'deposit' | 'creditNote' | 'issue' | 'payment', z.ZodType> = {
  invoice: invoiceInputSchema,
  deposit: depositInputSchema,
  creditNote: creditNoteInputSchema,
  issue: issueRequestSchema,
  payment: paymentInputSchema,
};

function body({ base }: Table, c: Case): Record<string, unknown> {
  const out: Record<string, unknown> = { ...structuredClone(base), ...structuredClone(c.set ?? {}) };
  for (const key of c.unset ?? []) delete out[key];
  return out;
}

describe.each(Object.keys(schemas) as (keyof typeof schemas)[])('the %s body', (name) => {
  const t = (table as unknown as Record<string, Table>)[name]!;
  it.each(t.cases)('$about', (c) => {
    expect(inputIssue(schemas[name], body(t, c))).toEqual(c.issue ?? null);
  });
});
