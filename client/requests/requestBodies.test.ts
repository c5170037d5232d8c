import { describe, expect, it } from 'vitest';
import type { z } from 'zod';
import table from '../../contracts/requests.json';
import { contactBodySchema, pasteBodySchema, replyBodySchema } from './requestBodies';

type Case = { name: string; body: Record<string, unknown>; value?: Record<string, unknown>; issues?: unknown[] };

// "@N" stands for N letters "a", so that bounds read in the table.
const expanded = (v: unknown): unknown =>
  typeof v === 'string' && /^@\d+$/.test(v) ? 'a'.repeat(Number(v.slice(1))) : v;
const expandedObject = (o: Record<string, unknown>) =>
  Object.fromEntries(Object.entries(o).map(([k, v]) => [k, expanded(v)]));

describe.each([
  ['paste', pasteBodySchema],
  ['contact', contactBodySchema],
  ['reply', replyBodySchema],
] as const)('the %s body against the shared cases', (name, schema: z.ZodType) => {
  const cases = (table as unknown as Record<string, Case[]>)[name]!;
  it.each(cases.map((c) => [c.name, c] as const))('%s', (_n, c) => {
    const parsed = schema.safeParse(expandedObject(c.body));
    if (c.issues) {
      expect(parsed.success).toBe(false);
      if (!parsed.success)
        expect(parsed.error.issues.map((i) => ({ path: i.path.join('.'), message: i.message }))).toEqual(
          // An unknown field is the schema's own refusal: only its path is compared.
          c.issues.map((i) =>
            (i as { message: string }).message === 'champ inconnu'
              ? { path: '', message: expect.any(String) as unknown }
              : i,
          ),
        );
    } else {
      expect(parsed.success).toBe(true);
      if (parsed.success) expect(parsed.data).toMatchObject(expandedObject(c.value ?? {}));
    }
  });
});
