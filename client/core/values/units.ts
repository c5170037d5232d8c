import { z } from 'zod';

// Units of quantities, in the order screens list them.
export const UNITS = ['PIECE', 'HEURE', 'JOUR', 'M2', 'M3', 'METRE', 'KG', 'LITRE', 'FORFAIT'] as const;
export const unitSchema = z.enum(UNITS);
export type Unit = z.infer<typeof unitSchema>;

type UnitRule = { singular: string; plural: string; fractions: boolean };

const UNIT_RULES: Record<Unit, UnitRule> = {
  PIECE: { singular: 'pièce', plural: 'pièces', fractions: false },
  HEURE: { singular: 'heure', plural: 'heures', fractions: true },
  JOUR: { singular: 'jour', plural: 'jours', fractions: true },
  M2: { singular: 'm²', plural: 'm²', fractions: true },
  M3: { singular: 'm³', plural: 'm³', fractions: true },
  METRE: { singular: 'mètre', plural: 'mètres', fractions: true },
  KG: { singular: 'kg', plural: 'kg', fractions: true },
  LITRE: { singular: 'litre', plural: 'litres', fractions: true },
  FORFAIT: { singular: 'forfait', plural: 'forfaits', fractions: false },
};

export function unitWords(unit: Unit): { singular: string; plural: string } {
  const { singular, plural } = UNIT_RULES[unit];
  return { singular, plural };
}

/** Whether the unit may be counted in fractions (up to thousandths). */
export function allowsFractions(unit: Unit): boolean {
  return UNIT_RULES[unit].fractions;
}
