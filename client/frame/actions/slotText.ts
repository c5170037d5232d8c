// The words of a proposed slot: "lundi 1er mars, de 9 h 00 à 10 h 30" or
// "3 jours à partir du lundi 1er mars, 9 h 05".
import { formatLongDate } from '../../core';
import type { Slot } from './actionContract';

/** "09:05" → "9 h 05". */
export function formatClock(time: string): string {
  const [hours = '', minutes = ''] = time.split(':');
  return `${Number(hours)} h ${minutes}`;
}

export function slotText(slot: Pick<Slot, 'date' | 'debut' | 'fin' | 'jours'>): string {
  const date = formatLongDate(slot.date);
  if (slot.jours !== undefined && slot.jours > 1)
    return `${slot.jours} jours à partir du ${date}, ${formatClock(slot.debut)}`;
  return `${date}, de ${formatClock(slot.debut)} à ${formatClock(slot.fin)}`;
}
