import { allowsFractions, type Unit } from './units';

// Reading numbers typed in French fields: any white space is ignored (users
// type "1 234" with ordinary, non-breaking or narrow spaces), and a comma or a
// point separates the decimals. No sign and no thousands separator.

const AMOUNT_FORM = /^([0-9]{1,7})(?:[.,]([0-9]{1,2}))?$/;
const QUANTITY_FORM = /^([0-9]{1,7})(?:[.,]([0-9]{1,3}))?$/;
const MAX_QUANTITY_MILLI = 1_000_000_000;

const compact = (text: string): string => text.replace(/\s/g, '');

/** Euro cents of a typed amount, or null when the text is not an amount. */
export function parseAmount(text: string): number | null {
  const match = AMOUNT_FORM.exec(compact(text));
  if (!match) return null;
  const [, whole = '', decimals = ''] = match;
  return Number(whole) * 100 + Number(decimals.padEnd(2, '0'));
}

export type QuantityError = 'QUANTITE_INVALIDE' | 'UNITE_ENTIERE';
export type ParsedQuantity = { ok: true; milli: number } | { ok: false; code: QuantityError };

/** Thousandths of a typed quantity in the given unit. */
export function parseQuantity(text: string, unit: Unit): ParsedQuantity {
  const match = QUANTITY_FORM.exec(compact(text));
  if (!match) return { ok: false, code: 'QUANTITE_INVALIDE' };
  const [, whole = '', decimals = ''] = match;
  const milli = Number(whole) * 1000 + Number(decimals.padEnd(3, '0'));
  if (milli > MAX_QUANTITY_MILLI) return { ok: false, code: 'QUANTITE_INVALIDE' };
  if (!allowsFractions(unit) && milli % 1000 !== 0) return { ok: false, code: 'UNITE_ENTIERE' };
  return { ok: true, milli };
}
