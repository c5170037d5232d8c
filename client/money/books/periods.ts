// Declaration periods as the owner reads them, and the whole euros to copy.
import { formatAmountEuros, formatDate, MONTH_NAMES, type DeclarationPeriod, type DeclarationView } from '../../core';
import { QUARTER_WORDS } from './ledgerTexts';

/** "mars 2026" for a month, "2e trimestre 2026" for a longer period, from its start month. */
export function periodName(period: Pick<DeclarationPeriod, 'start' | 'end'>): string {
  const year = period.start.slice(0, 4);
  const month = Number(period.start.slice(5, 7));
  if (period.start.slice(0, 7) === period.end.slice(0, 7)) return `${MONTH_NAMES[month - 1]} ${year}`;
  return `${QUARTER_WORDS[Math.floor((month - 1) / 3)]} ${year}`;
}

/** Whole euros: 1234 → "1 234 €". */
export const wholeEuros = (euros: number): string => formatAmountEuros(euros * 100);

export const periodLink = (period: DeclarationPeriod): string =>
  `${periodName(period)} (avant le ${formatDate(period.dueOn)})`;

type Figures = Exclude<DeclarationView['figures'], { error: 'TAUX_MANQUANT' }>;

/** The figures, or null while a rate is missing. */
export function figuresOf(figures: DeclarationView['figures']): Figures | null {
  return 'error' in figures ? null : (figures as Figures);
}

/** The first day without a rate, when one is missing. */
export function missingRateDay(figures: DeclarationView['figures']): string | null {
  return 'error' in figures && figures.error === 'TAUX_MANQUANT' ? String(figures.date) : null;
}

/** The sum of the activities' whole euros. */
export const declaredEuros = (figures: Figures): number =>
  figures.caByActivity.reduce((sum, a) => sum + a.roundedEuros, 0);

export const ACTIVITY_NAMES: Record<string, string> = {
  VENTE: 'Ventes de marchandises',
  SERVICES_BIC: 'Prestations de services',
  LIBERAL_BNC: 'Activité libérale',
  LIBERAL_CIPAV: 'Activité libérale',
};

export const CONTRIBUTION_NAMES: Record<string, string> = {
  URSSAF_MICRO: 'Cotisations sociales',
  CFP_MICRO: 'Formation professionnelle',
  VL_MICRO: 'Impôt sur le revenu payé avec les cotisations',
};

/** What the declared-then-changed note says, with both sums when today's figures exist. */
export function changedText(
  view: Pick<DeclarationView, 'figures' | 'declared' | 'changedSinceDeclared'>,
): string | null {
  if (!view.declared || !view.changedSinceDeclared) return null;
  const now = figuresOf(view.figures);
  const sums = now
    ? ` : chiffre d'affaires maintenant ${wholeEuros(declaredEuros(now))}, déclaré ${wholeEuros(declaredEuros(view.declared.figures))}`
    : '';
  return `Votre livre a changé depuis cette déclaration${sums}. Corrigez votre déclaration sur le site de l'URSSAF si besoin.`;
}
