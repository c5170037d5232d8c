// The working-habits step: the rows, days, hours and tone typed by the owner, checked in
// order and turned into the record the service stores.
import { parseAmount } from '../core';

export const DAYS = [
  { code: 'MON', label: 'Lundi' },
  { code: 'TUE', label: 'Mardi' },
  { code: 'WED', label: 'Mercredi' },
  { code: 'THU', label: 'Jeudi' },
  { code: 'FRI', label: 'Vendredi' },
  { code: 'SAT', label: 'Samedi' },
  { code: 'SUN', label: 'Dimanche' },
] as const;
export type DayCode = (typeof DAYS)[number]['code'];

export const MAX_ROWS = 5;

export type OfferRow = { label: string; price: string };
export type HabitsFields = {
  rows: OfferRow[];
  days: ReadonlySet<DayCode>;
  start: string;
  end: string;
  clientAddress: 'VOUS' | 'TU' | null;
  tone: 'SOBRE' | 'CHALEUREUX' | null;
};

export type WorkingHabits = {
  offers: { label: string; usualPriceCents: number | null }[];
  workDays: DayCode[];
  workHours: { start: string; end: string } | null;
  clientAddress: 'VOUS' | 'TU' | null;
  tone: 'SOBRE' | 'CHALEUREUX' | null;
};

export function checkHabits(f: HabitsFields): { ok: true; habits: WorkingHabits } | { ok: false; error: string } {
  const offers: WorkingHabits['offers'] = [];
  for (const row of f.rows) {
    const label = row.label.trim();
    const price = row.price.trim();
    if (!label && !price) continue;
    if (!label) return { ok: false, error: 'Indiquez ce que vous vendez pour chaque prix saisi.' };
    let usualPriceCents: number | null = null;
    if (price) {
      usualPriceCents = parseAmount(price);
      if (usualPriceCents === null) return { ok: false, error: 'Écrivez les prix en euros, par exemple 90 ou 90,50.' };
    }
    offers.push({ label, usualPriceCents });
  }
  const start = f.start.trim();
  const end = f.end.trim();
  if (Boolean(start) !== Boolean(end)) return { ok: false, error: "Indiquez l'heure de début et l'heure de fin." };
  if (start && !(start < end)) return { ok: false, error: "L'heure de fin doit suivre l'heure de début." };
  return {
    ok: true,
    habits: {
      offers,
      workDays: DAYS.map((d) => d.code).filter((c) => f.days.has(c)),
      workHours: start ? { start, end } : null,
      clientAddress: f.clientAddress,
      tone: f.tone,
    },
  };
}
