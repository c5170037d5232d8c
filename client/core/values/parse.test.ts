import { describe, expect, it } from 'vitest';
import { contractCases } from '../testing/contractCases';
import { parseAmount, parseQuantity } from './parse';
import type { Unit } from './units';

type AmountCase = { text: string; cents: number | null };
type QuantityCase = { text: string; unit: Unit; milli?: number; error?: string };

describe('parseAmount', () => {
  it.each(contractCases<AmountCase>('amounts'))('$text → $cents', ({ text, cents }) => {
    expect(parseAmount(text)).toBe(cents);
  });
});

describe('parseQuantity', () => {
  it.each(contractCases<QuantityCase>('quantities'))('$text $unit', ({ text, unit, milli, error }) => {
    const expected = error === undefined ? { ok: true, milli } : { ok: false, code: error };
    expect(parseQuantity(text, unit)).toEqual(expected);
  });
});
