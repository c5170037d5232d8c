// Reading up to two old invoices, one after the other, each through the service: what
// each outcome says and whether the reading goes on to the next file.
import { ApiError } from '../core';
import type { Extraction, Proposal } from './setupContract';

export const MAX_FILE_BYTES = 5_242_880;
export const TWO_AT_MOST = 'Deux factures au maximum : seules les deux premières sont lues.';
export const BUDGET_REACHED = "L'assistant a atteint son budget du mois. Remplissez les questions ci-dessous.";
export const READING_UNAVAILABLE =
  'La lecture des factures est indisponible pour le moment. Remplissez les questions ci-dessous.';

const named = (name: string) => `« ${name} »`;

export type Outcome = { message: string | null; extraction: Extraction | null; stop: boolean };

/** What one answer of the service (or its failure) means for one file. */
export function outcomeOf(file: string, answer: { value: Proposal } | { failure: unknown }): Outcome {
  if ('failure' in answer) {
    const status = answer.failure instanceof ApiError ? answer.failure.status : 0;
    if (status === 415) return { message: `${named(file)} n'est pas un PDF.`, extraction: null, stop: false };
    if (status === 413)
      return { message: `${named(file)} est trop lourd (5 Mo maximum).`, extraction: null, stop: false };
    return { message: READING_UNAVAILABLE, extraction: null, stop: true };
  }
  // An answer that breaks its contract has already failed (`ERREUR`): reading is unavailable.
  const p = answer.value;
  if (p.ok) return { message: null, extraction: p.extraction, stop: false };
  switch (p.reason) {
    case 'PAS_UNE_FACTURE':
      return { message: `${named(file)} ne ressemble pas à une facture ou à un devis.`, extraction: null, stop: false };
    case 'ILLISIBLE':
      return { message: `Nous n'avons pas pu lire ${named(file)}.`, extraction: null, stop: false };
    case 'BUDGET':
      return { message: BUDGET_REACHED, extraction: null, stop: true };
    default:
      return { message: READING_UNAVAILABLE, extraction: null, stop: true };
  }
}

export type PickedFile = { name: string; size: number; blob: Blob };

/** Reads the first two files in turn; the warnings in order and the extractions collected. */
export async function readInvoices(
  files: readonly PickedFile[],
  propose: (file: Blob) => Promise<Proposal>,
): Promise<{ warnings: string[]; extractions: Extraction[] }> {
  const warnings: string[] = files.length > 2 ? [TWO_AT_MOST] : [];
  const extractions: Extraction[] = [];
  for (const file of files.slice(0, 2)) {
    if (file.size > MAX_FILE_BYTES) {
      warnings.push(`${named(file.name)} est trop lourd (5 Mo maximum).`);
      continue;
    }
    let answer: { value: Proposal } | { failure: unknown };
    try {
      answer = { value: await propose(file.blob) };
    } catch (failure) {
      answer = { failure };
    }
    const outcome = outcomeOf(file.name, answer);
    if (outcome.message) warnings.push(outcome.message);
    if (outcome.extraction) extractions.push(outcome.extraction);
    if (outcome.stop) break;
  }
  return { warnings, extractions };
}
