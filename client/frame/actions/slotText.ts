// The words of a proposed slot: "lundi 1er mars, de 9 h 00 à 10 h 30" or
// "3 jours à partir du lundi 1er mars, 9 h 05".
import { weekdayOfDate } from '../../core';
import type { Slot } from './actionContract';

const WEEKDAYS = ['dimanche', 'lundi', 'mardi', 'mercredi', 'jeudi', 'vendredi', 'samedi'];
const MONTHS = ['janvier', 'février', 'mars', 'avril', 'mai', 'juin', 'juillet', 'août', 'septembre', 'octobre', 'novembre', 'décembre'];

/** "2026-03-02" → "lundi 2 mars"; the first of the month reads "1er". */
export function formatLongDate(date: string): string {
  const weekday = weekdayOfDate(date);
  const day = Number(date.slice(8, 10));
  const month = MONTHS[Number(date.slice(5, 7)) - 1];
  if (weekday === null || month === undefined) return date;
  return `${WEEKDAYS[weekday]} ${day === 1 ? '1er' : day} ${month}`;
}

/** "09:05" → "9 h 05". */
export function formatClock(time: string): string {
  const [hours = '', minutes = ''] = time.split(':');
  return `${Number(hours)} h ${minutes}`;
}

export function slotText(slot: Pick<Slot, 'date' | 'debut' | 'fin' | 'jours'>): string {
  const date = formatLongDate(slot.date);
  if (slot.jours !== undefined && slot.jours > 1) return `${slot.jours} jours à partir du ${date}, ${formatClock(slot.debut)}`;
  return `${date}, de ${formatClock(slot.debut)} à ${formatClock(slot.fin)}`;
}
