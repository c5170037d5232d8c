import { z } from 'zod';

// Bounded texts: every free text of a contract is normalised, refused when it
// holds a forbidden control character, then measured in UTF-16 code units
// (the way the service counts, as JavaScript's `length`).

export const TEXT_VARIANTS = [
  'plainLine',
  'wideLine',
  'normalisedLine',
  'normalisedBlock',
  'block',
  'messageLine',
  'messageBody',
] as const;
export type TextVariant = (typeof TEXT_VARIANTS)[number];

export const FORBIDDEN_CHARACTER_MESSAGE = 'caractère interdit';
export const EMPTY_MESSAGE = 'vide';

function characters(count: number): string {
  return count === 1 ? '1 caractère' : `${count} caractères`;
}
export const tooShortMessage = (min: number): string => `trop court : au moins ${characters(min)}`;
export const tooLongMessage = (max: number): string => `trop long : ${characters(max)} au plus`;

const TAB = 0x09;
const LF = 0x0a;
const CR = 0x0d;

type Rule = {
  normalise: (text: string) => string;
  // Code units allowed despite being control characters.
  allowedControls: readonly number[];
  refusesC1: boolean;
  // Message variants are kept as typed, so emptiness means blank there.
  keptAsTyped: boolean;
};

const unifyLineBreaks = (text: string): string => text.replace(/\r\n?/g, '\n');
const trim = (text: string): string => text.trim();
const normaliseLine = (text: string): string => unifyLineBreaks(text.replace(/\t/g, ' ')).trim();

const RULES: Record<TextVariant, Rule> = {
  plainLine: { normalise: trim, allowedControls: [], refusesC1: false, keptAsTyped: false },
  wideLine: { normalise: trim, allowedControls: [], refusesC1: true, keptAsTyped: false },
  normalisedLine: { normalise: normaliseLine, allowedControls: [], refusesC1: true, keptAsTyped: false },
  normalisedBlock: { normalise: normaliseLine, allowedControls: [LF, CR], refusesC1: true, keptAsTyped: false },
  block: { normalise: (t) => unifyLineBreaks(t).trim(), allowedControls: [LF], refusesC1: true, keptAsTyped: false },
  messageLine: { normalise: (t) => t, allowedControls: [], refusesC1: false, keptAsTyped: true },
  messageBody: { normalise: (t) => t, allowedControls: [TAB, LF], refusesC1: false, keptAsTyped: true },
};

function holdsForbidden(text: string, rule: Rule): boolean {
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    const control = unit <= 0x1f || unit === 0x7f || (rule.refusesC1 && unit >= 0x80 && unit <= 0x9f);
    if (control && !rule.allowedControls.includes(unit)) return true;
  }
  return false;
}

export type TextBounds = { min?: number; max: number; required?: boolean };
export type TextCheck = { ok: true; value: string | null } | { ok: false; error: string };

/** Checks one text against a variant and its bounds; an emptied optional text gives null. */
export function checkText(variant: TextVariant, bounds: TextBounds, input: string | null | undefined): TextCheck {
  const rule = RULES[variant];
  const required = bounds.required ?? true;
  const value = rule.normalise(input ?? '');
  if (holdsForbidden(value, rule)) return { ok: false, error: FORBIDDEN_CHARACTER_MESSAGE };
  const empty = rule.keptAsTyped ? value.trim() === '' : value === '';
  if (empty) return required ? { ok: false, error: EMPTY_MESSAGE } : { ok: true, value: null };
  const min = bounds.min ?? 1;
  if (value.length < min) return { ok: false, error: tooShortMessage(min) };
  if (value.length > bounds.max) return { ok: false, error: tooLongMessage(bounds.max) };
  return { ok: true, value };
}

type Required = TextBounds & { required?: true };
type Optional = TextBounds & { required: false };

/** A Zod schema of a bounded text whose output is the normalised value. */
export function boundedText(variant: TextVariant, bounds: Required): z.ZodType<string, string>;
export function boundedText(
  variant: TextVariant,
  bounds: Optional,
): z.ZodType<string | null, string | null | undefined>;
export function boundedText(
  variant: TextVariant,
  bounds: TextBounds,
): z.ZodType<string | null, string | null | undefined>;
export function boundedText(
  variant: TextVariant,
  bounds: TextBounds,
): z.ZodType<string | null, string | null | undefined> {
  const input = bounds.required === false ? z.string().nullish() : z.string();
  return input.transform((text, ctx) => {
    const checked = checkText(variant, bounds, text);
    if (checked.ok) return checked.value;
    ctx.addIssue({ code: 'custom', message: checked.error });
    return z.NEVER;
  });
}

type Builder = {
  (bounds: Required): z.ZodType<string, string>;
  (bounds: Optional): z.ZodType<string | null, string | null | undefined>;
};

const builder = (variant: TextVariant): Builder => ((bounds: TextBounds) => boundedText(variant, bounds)) as Builder;

export const plainLine = builder('plainLine');
export const wideLine = builder('wideLine');
export const normalisedLine = builder('normalisedLine');
export const normalisedBlock = builder('normalisedBlock');
export const block = builder('block');
export const messageLine = builder('messageLine');
export const messageBody = builder('messageBody');
