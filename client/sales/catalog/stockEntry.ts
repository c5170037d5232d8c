import { formatQuantityUnit, parseQuantity, type Unit } from '../../core';
import type { Movement } from './catalogItem';

// Receptions and recounts as typed, and the movement history lines.

export type StockMode = 'reception' | 'recount';

export type EntryCheck = { ok: true; milli: number; quantity: string } | { ok: false; error: string };

/** The typed quantity, checked by the unit's rule; the service reads it again as typed (trimmed). */
export function checkEntry(text: string, unit: Unit, mode: StockMode): EntryCheck {
  const parsed = parseQuantity(text, unit);
  if (!parsed.ok && parsed.code === 'UNITE_ENTIERE')
    return { ok: false, error: 'Cette unité se compte en nombres entiers.' };
  if (!parsed.ok || (mode === 'reception' && parsed.milli === 0)) {
    return { ok: false, error: 'Écrivez une quantité, par exemple 10 ou 12,5.' };
  }
  return { ok: true, milli: parsed.milli, quantity: text.trim() };
}

const signed = (milli: number, unit: Unit): string => `${milli > 0 ? '+' : ''}${formatQuantityUnit(milli, unit)}`;

/** "Écart : -2 pièces" once the count parses; null before. */
export function differenceText(text: string, unit: Unit, physicalMilli: number): string | null {
  const parsed = parseQuantity(text, unit);
  return parsed.ok ? `Écart : ${signed(parsed.milli - physicalMilli, unit)}` : null;
}

export const MOVEMENT_LABELS: Record<Movement['kind'], string> = {
  RECEPTION: 'Réception',
  RECOMPTE: 'Recompte',
  RESERVATION: 'Réservé pour un devis',
  LIBERATION: 'Réservation levée',
  SORTIE_RESERVEE: "Sorti (facture d'un devis)",
  SORTIE_DIRECTE: 'Sorti (facture)',
  RETOUR_CLIENT: 'Revenu (avoir)',
};

/** "{dd/mm} — {label} : {quantity}" then " — {who}" when known; `day` is the movement's date in the organisation's zone. */
export function movementLine(movement: Movement, unit: Unit, day: string): string {
  const reserved = movement.kind === 'RESERVATION' || movement.kind === 'LIBERATION';
  const delta = reserved ? movement.reservedDeltaMilli : movement.physicalDeltaMilli;
  const head = `${day} — ${MOVEMENT_LABELS[movement.kind]} : ${signed(delta, unit)}`;
  return movement.userName ? `${head} — ${movement.userName}` : head;
}
