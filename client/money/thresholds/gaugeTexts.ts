// What the thresholds screen and the home say of each gauge.
import { formatAmountEuros, type Gauge, type ThresholdsReport } from '../../core';

/** A limit in whole euros, rounded to the nearest euro: 3 750 050 cents → "37 501 €". */
export const limitEuros = (cents: number | null): string => (cents === null ? '' : formatAmountEuros(cents));

export function gaugeTitle(gauge: Pick<Gauge, 'family' | 'scope'>, mixed: boolean): string {
  const title = gauge.family === 'TVA' ? 'Franchise de TVA' : 'Plafond de la micro-entreprise';
  if (!mixed) return title;
  return `${title} : ${gauge.scope === 'GLOBAL' ? "toute l'activité" : 'prestations'}`;
}

export function gaugeText(gauge: Gauge, report: Pick<ThresholdsReport, 'year' | 'chargesVat'>): string {
  const { year } = report;
  const base = limitEuros(gauge.baseLimitCents);
  const majore = limitEuros(gauge.majoreLimitCents);
  if (gauge.unavailable === 'NON_APPLICABLE')
    return report.chargesVat
      ? 'Vous facturez déjà la TVA : ce seuil ne vous concerne pas.'
      : 'Pas de TVA dans votre territoire.';
  if (gauge.unavailable === 'SEUIL_INCONNU' || gauge.baseLimitCents === null)
    return 'Seuil pas encore disponible pour votre territoire.';
  if (gauge.family === 'MICRO')
    return gauge.level === 'OK' || gauge.level === 'PROCHE'
      ? `Au-delà de ${base} deux années de suite, vous quittez la micro-entreprise.`
      : `Plafond dépassé cette année : s'il l'est encore en ${year + 1}, vous quitterez la micro-entreprise au 1er janvier ${year + 2}.`;
  if (gauge.level === 'DEPASSE_MAJORE') return "Vous devez facturer la TVA dès aujourd'hui.";
  if (gauge.level === 'DEPASSE_BASE')
    return `Seuil dépassé : vous facturerez la TVA au 1er janvier ${year + 1}, ou dès le jour où vous dépasserez ${majore}.`;
  return `Au-delà de ${base}, vous facturerez la TVA au 1er janvier ${year + 1}. Au-delà de ${majore}, dès le jour du dépassement.`;
}

/**
 * How full the meter is, in whole percent from 0 to 100: refunds can make the year's cash
 * negative, and a passed limit fills it whole. No ratio fills nothing.
 */
export function meterPercent(ratioBp: number | null): number {
  if (ratioBp === null) return 0;
  return Math.min(100, Math.max(0, Math.floor(ratioBp / 100)));
}

export type GaugeTone = 'ok' | 'pending' | 'warning';
export const gaugeTone = (level: Gauge['level']): GaugeTone =>
  level === 'OK' ? 'ok' : level === 'DEPASSE_MAJORE' ? 'warning' : 'pending';
