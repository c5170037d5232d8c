// The home points a micro-enterprise's figures raise: the URSSAF declaration due, and the VAT
// franchise limits (passed now, passed last year, close). Pure functions of what the home
// loading gathered; the list's ranking and hiding belong to the home.
import { formatAmountEuros, formatDate, type DeclarationView, type ThresholdsReport } from '../../core';
import type { Identity } from '../identity';
import type { MicroHome, Screen } from '../screens';

export type MicroPointFamily = 'TVA_MAJOREE' | 'TVA_AN_DERNIER' | 'SEUIL_TVA' | 'URSSAF';

export type MicroPoint = {
  family: MicroPointFamily;
  tone: 'warning' | 'pending' | 'neutral';
  hideable: boolean;
  title: string;
  text: string | null;
  action: { label: string; screen: Screen };
};

const TO_VAT = 'Passer à « je facture la TVA »';

/** Whole days from one calendar date to another. */
export function daysBetween(from: string, to: string): number {
  const day = (d: string) => Date.UTC(Number(d.slice(0, 4)), Number(d.slice(5, 7)) - 1, Number(d.slice(8, 10)));
  return Math.round((day(to) - day(from)) / 86_400_000);
}

/** The URSSAF point: an ended, undeclared period with figures; pending from 7 days before its due date. */
export function urssafPoint(view: DeclarationView | null, today: string): MicroPoint | null {
  if (!view || !view.ended || view.declared || 'error' in view.figures) return null;
  const figures = view.figures as Exclude<DeclarationView['figures'], { error: 'TAUX_MANQUANT' }>;
  const euros = figures.caByActivity.reduce((sum, a) => sum + a.roundedEuros, 0);
  return {
    family: 'URSSAF',
    tone: daysBetween(today, view.period.dueOn) <= 7 ? 'pending' : 'neutral',
    hideable: true,
    title: `Déclaration URSSAF : ${formatAmountEuros(euros * 100)} à déclarer avant le ${formatDate(view.period.dueOn)}`,
    text: null,
    // The point's own period, which may be an older one than the current period.
    action: { label: 'Voir', screen: { name: 'declarer', periodStart: view.period.start } },
  };
}

export function thresholdPoints(report: ThresholdsReport | null, me: Identity): MicroPoint[] {
  if (!report) return [];
  const taxStep: Screen = { name: 'parcours', me, only: 'TAXES' };
  const points: MicroPoint[] = [];
  const vat = report.gauges.filter((g) => g.family === 'TVA');
  if (vat.some((g) => g.level === 'DEPASSE_MAJORE'))
    points.push({
      family: 'TVA_MAJOREE',
      tone: 'warning',
      hideable: false,
      title: "Vous devez facturer la TVA dès aujourd'hui",
      text: "Votre chiffre d'affaires a dépassé la limite de la franchise de TVA.",
      action: { label: TO_VAT, screen: taxStep },
    });
  if (!report.chargesVat && report.lastYearExceeded.some((e) => e.family === 'TVA'))
    points.push({
      family: 'TVA_AN_DERNIER',
      tone: 'pending',
      hideable: true,
      title: "Seuil de TVA dépassé l'an dernier",
      text: 'Vous facturez la TVA depuis le 1er janvier.',
      action: { label: TO_VAT, screen: taxStep },
    });
  const close = vat.find((g) => g.level === 'PROCHE' || g.level === 'DEPASSE_BASE');
  if (close)
    points.push({
      family: 'SEUIL_TVA',
      tone: 'pending',
      hideable: true,
      title:
        close.level === 'DEPASSE_BASE'
          ? 'Seuil de TVA dépassé cette année'
          : close.estimatedOn
            ? `Seuil de TVA : dépassement estimé vers le ${formatDate(close.estimatedOn)}`
            : 'Seuil de TVA bientôt atteint',
      text: null,
      action: { label: 'Voir mes seuils', screen: { name: 'seuils' } },
    });
  return points;
}

/** Every point of the micro-enterprise's part of the home. */
export function microPoints(micro: MicroHome | null, me: Identity): MicroPoint[] {
  if (!micro) return [];
  const urssaf = urssafPoint(micro.declaration, micro.today);
  return [...thresholdPoints(micro.thresholds, me), ...(urssaf ? [urssaf] : [])];
}
