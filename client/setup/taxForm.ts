// The tax step's decisions: the starting answers, the answers sent, the messages of a
// preview that cannot confirm, and the words of each rate card.
import { checkDate1900, formatRate } from '../core';
import type { RateRow, TaxAnswers } from './setupContract';

type MicroActivity = NonNullable<TaxAnswers['microActivity']>;

export type TaxForm = {
  territory: TaxAnswers['territory'] | null;
  isMicro: boolean | null;
  microActivity: MicroActivity | null;
  /** `NONE` answers that there is no second activity; null is no answer yet. */
  secondActivity: MicroActivity | 'NONE' | null;
  declarationPeriod: TaxAnswers['declarationPeriod'];
  cfpCategory: TaxAnswers['cfpCategory'];
  vlOption: boolean | null;
  activityStart: string;
  chargesVat: TaxAnswers['chargesVat'] | null;
};

export type TaxDefaults = { territory: TaxAnswers['territory'] | null; activityStart: string | null; corsica: boolean };

export const ANSWER_EVERYTHING = 'Répondez à chaque question.';

export function initialTaxForm(previous: TaxAnswers | null, defaults: TaxDefaults): TaxForm {
  // Older answers without a rhythm ask the second activity again, along with the rhythm.
  const second: TaxForm['secondActivity'] =
    previous?.secondMicroActivity ?? (previous?.isMicro && previous.declarationPeriod !== null ? 'NONE' : null);
  return {
    territory: previous?.territory ?? defaults.territory,
    isMicro: previous?.isMicro ?? null,
    microActivity: previous?.microActivity ?? null,
    secondActivity: second,
    declarationPeriod: previous?.declarationPeriod ?? null,
    cfpCategory: previous?.cfpCategory ?? null,
    vlOption: previous?.vlOption ?? null,
    activityStart: previous?.activityStart ?? defaults.activityStart ?? '',
    chargesVat: previous?.chargesVat ?? null,
  };
}

export function checkTaxForm(f: TaxForm): { ok: true; answers: TaxAnswers } | { ok: false; error: string } {
  if (f.territory === null || f.isMicro === null || f.chargesVat === null)
    return { ok: false, error: ANSWER_EVERYTHING };
  if (
    f.isMicro &&
    (f.microActivity === null ||
      f.secondActivity === null ||
      f.declarationPeriod === null ||
      f.cfpCategory === null ||
      f.vlOption === null)
  )
    return { ok: false, error: ANSWER_EVERYTHING };
  const start = f.activityStart.trim();
  if (start) {
    const refused = checkDate1900(start);
    if (refused) return { ok: false, error: refused };
  }
  return {
    ok: true,
    answers: {
      territory: f.territory,
      isMicro: f.isMicro,
      microActivity: f.isMicro ? f.microActivity : null,
      cfpCategory: f.isMicro ? f.cfpCategory : null,
      vlOption: f.isMicro ? f.vlOption : null,
      activityStart: start || null,
      chargesVat: f.chargesVat,
      declarationPeriod: f.isMicro ? f.declarationPeriod : null,
      secondMicroActivity: f.isMicro && f.secondActivity !== 'NONE' ? f.secondActivity : null,
    },
  };
}

export const CANNOT_CONFIRM: Readonly<
  Record<'VAT_UNKNOWN' | 'NO_RATES_FOR_TERRITORY' | 'ACTIVITY_START_REQUIRED', string>
> = {
  VAT_UNKNOWN:
    "Sans savoir si vous facturez la TVA, nous ne pouvons pas afficher vos taux. Demandez à votre comptable ou à l'URSSAF, puis revenez ici.",
  NO_RATES_FOR_TERRITORY: 'Les taux de ce territoire seront bientôt disponibles.',
  ACTIVITY_START_REQUIRED: 'Indiquez la date de début de votre activité : à La Réunion, vos cotisations en dépendent.',
};

export const RATES_CHANGED = 'Les taux viennent de changer. Vérifiez la nouvelle liste avant de confirmer.';

const TAX_NAMES: Readonly<Record<RateRow['tax'], string>> = {
  URSSAF_MICRO: 'Cotisations sociales',
  CFP_MICRO: 'Formation professionnelle',
  VL_MICRO: 'Impôt sur le revenu payé avec les cotisations',
  TVA: 'TVA',
};

/** The heading of a rate card: name, rate in bold, and what the micro taxes apply to. */
export function rateCard(row: RateRow): { name: string; rate: string; suffix: string } {
  return {
    name: `${TAX_NAMES[row.tax]} : `,
    rate: formatRate(row.rateBp),
    suffix: row.tax === 'TVA' ? '' : " de votre chiffre d'affaires",
  };
}

export function showsCorsicaNote(defaults: TaxDefaults, answers: TaxAnswers): boolean {
  return defaults.corsica && answers.territory === 'FR_METRO';
}
