import { describe, expect, it } from 'vitest';
import { contractCases } from '../testing/contractCases';
import { boundedText, checkText, plainLine, type TextVariant } from './texts';

type TextCase = {
  variant: TextVariant;
  min: number;
  max: number;
  required: boolean;
  input: string;
  value?: string | null;
  error?: string;
};

const cases = contractCases<TextCase>('texts');

describe('bounded texts', () => {
  it.each(cases)('$variant $input', ({ variant, min, max, required, input, value, error }) => {
    const expected = error === undefined ? { ok: true, value } : { ok: false, error };
    expect(checkText(variant, { min, max, required }, input)).toEqual(expected);
  });

  it.each(cases)('schema of $variant agrees on $input', ({ variant, min, max, required, input, value, error }) => {
    const result = boundedText(variant, { min, max, required }).safeParse(input);
    if (error === undefined) expect(result).toEqual({ success: true, data: value });
    else expect(result.error?.issues.map((issue) => issue.message)).toEqual([error]);
  });

  it('an optional schema turns an absent value into null, a required one refuses it', () => {
    expect(plainLine({ max: 10, required: false }).parse(undefined)).toBeNull();
    expect(plainLine({ max: 10, required: false }).parse(null)).toBeNull();
    expect(plainLine({ max: 10 }).safeParse(undefined).success).toBe(false);
  });
});
