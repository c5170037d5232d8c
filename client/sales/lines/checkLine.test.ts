import { describe, expect, it } from 'vitest';
import type { Unit } from '../../core';
import { checkLine } from './checkLine';

const line = (label: string, qtyText: string, priceText: string, unit: Unit = 'HEURE') => ({
  label,
  qtyText,
  priceText,
  unit,
});

describe('checkLine, first failure wins', () => {
  it.each([
    ['  ', '0', 'x', 'Donnez une désignation.'],
    [
      'Pose\nde carrelage',
      '1',
      '10',
      'La désignation contient un caractère interdit (retour à la ligne ou caractère de contrôle).',
    ],
    [
      'Pose\u0007',
      '1',
      '10',
      'La désignation contient un caractère interdit (retour à la ligne ou caractère de contrôle).',
    ],
    ['x'.repeat(201), '1', '10', 'La désignation compte au plus 200 caractères.'],
    ['Pose', 'deux', 'x', 'Écrivez une quantité, par exemple 2 ou 1,5.'],
    ['Pose', '1000000,001', '10', 'Écrivez une quantité, par exemple 2 ou 1,5.'],
    ['Pose', '0', 'x', 'La quantité doit être plus grande que zéro.'],
    ['Pose', '1', '14,999', 'Écrivez le prix en euros, par exemple 90 ou 14,90.'],
    ['Pose', '1', '-3', 'Écrivez le prix en euros, par exemple 90 ou 14,90.'],
    ['Pose', '1', '1 000 000,01', 'Un prix ne peut pas dépasser 1 000 000 €.'],
  ])('%j × %j at %j: %s', (label, qty, price, error) => {
    expect(checkLine(line(label, qty, price))).toEqual({ ok: false, error });
  });

  it.each([
    ['2,5', 'PIECE'],
    ['2,500', 'PIECE'],
    ['1,5', 'FORFAIT'],
  ] as const)('%s in %s asks for whole numbers', (qty, unit) => {
    expect(checkLine(line('Vis', qty, '1', unit))).toEqual({
      ok: false,
      error: 'Cette unité se compte en nombres entiers.',
    });
  });

  it.each([
    ['Pose\tcarrelage', '1,5', '19,99', 'HEURE', 1500, 1999],
    ['Vis', '2,000', '0', 'PIECE', 2000, 0],
    ['Sable', '1 000 000', '1 000 000', 'KG', 1_000_000_000, 100_000_000],
  ] as const)('accepts %j %s at %s', (label, qty, price, unit, qtyMilli, unitPriceCents) => {
    expect(checkLine(line(label, qty, price, unit))).toEqual({ ok: true, qtyMilli, unitPriceCents });
  });
});
