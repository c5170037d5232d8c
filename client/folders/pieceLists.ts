// The owner's piece lists: the examples offered before there is any, a new piece, and the
// check of an edited list before it is sent.
import { checkText, type PieceList } from '../core';

export type PieceDraft = Pick<PieceList['items'][number], 'label' | 'instructions' | 'accept' | 'checks'>;
export type ListDraft = { name: string; items: PieceDraft[]; catalogItemIds: string[] };
type Pack = 'CHANTIER' | 'INTERVENTION' | 'COMMANDE' | 'DOSSIER';

export const PIECES_PER_LIST = 30;
export const NEW_PIECE: PieceDraft = { label: '', instructions: '', accept: 'LES_DEUX', checks: ['LISIBLE'] };

const piece = (label: string, accept: PieceDraft['accept'], checks: PieceDraft['checks'], instructions = '') => ({
  label,
  instructions,
  accept,
  checks,
});
const HOME = 'Justificatif de domicile';

const EXAMPLES: Record<Pack, ListDraft> = {
  CHANTIER: {
    name: 'Aide aux travaux de rénovation',
    catalogItemIds: [],
    items: [
      piece("Avis d'imposition", 'LES_DEUX', ['LISIBLE']),
      piece(HOME, 'LES_DEUX', ['LISIBLE', 'DATE_VISIBLE', 'ADRESSE_VISIBLE'], 'De moins de 3 mois.'),
      piece('Photo avant travaux', 'PHOTO', ['LISIBLE']),
      piece('Devis signé', 'PDF', ['LISIBLE']),
    ],
  },
  INTERVENTION: {
    name: 'Intervention chez un particulier',
    catalogItemIds: [],
    items: [
      piece(HOME, 'LES_DEUX', ['LISIBLE', 'ADRESSE_VISIBLE']),
      piece("Photo de l'appareil ou de l'installation", 'PHOTO', ['LISIBLE']),
      piece("Attestation d'assurance du logement", 'LES_DEUX', ['LISIBLE', 'DATE_VISIBLE']),
    ],
  },
  COMMANDE: {
    name: 'Commande sur mesure',
    catalogItemIds: [],
    items: [
      piece('Plan ou croquis', 'LES_DEUX', ['LISIBLE']),
      piece('Bon de commande signé', 'PDF', ['LISIBLE', 'DATE_VISIBLE']),
    ],
  },
  DOSSIER: {
    name: 'Ouverture de dossier client',
    catalogItemIds: [],
    items: [
      piece("Pièce d'identité", 'LES_DEUX', ['LISIBLE']),
      piece(HOME, 'LES_DEUX', ['LISIBLE', 'DATE_VISIBLE', 'ADRESSE_VISIBLE'], 'De moins de 3 mois.'),
      piece('Mandat ou lettre de mission signé', 'PDF', ['LISIBLE', 'DATE_VISIBLE']),
    ],
  },
};

/** The example of the organisation's trade pack; without one, the first two of the table. */
export function examplesFor(pack: string | null): ListDraft[] {
  if (pack && pack in EXAMPLES) return [EXAMPLES[pack as Pack]];
  return [EXAMPLES.CHANTIER, EXAMPLES.INTERVENTION];
}

const shortText = (text: string, max: number) => checkText('wideLine', { min: 1, max }, text).ok;

/** The list as sent (blank pieces left out, texts trimmed), or null when it breaks its rules. */
export function checkedList(draft: ListDraft): ListDraft | null {
  const items = draft.items
    .filter((p) => p.label.trim() !== '')
    .map((p) => ({ ...p, label: p.label.trim(), instructions: p.instructions.trim() }));
  const ok =
    shortText(draft.name, 80) &&
    items.length >= 1 &&
    items.length <= PIECES_PER_LIST &&
    items.every(
      (p) => shortText(p.label, 80) && checkText('wideLine', { max: 300, required: false }, p.instructions).ok,
    );
  return ok ? { name: draft.name.trim(), items, catalogItemIds: draft.catalogItemIds } : null;
}

export const listLine = (list: PieceList): string => {
  const n = list.items.length;
  const m = list.catalogItemIds.length;
  const linked = m === 0 ? '' : ` · ${m} ${m === 1 ? 'prestation liée' : 'prestations liées'}`;
  return `${n} ${n === 1 ? 'pièce' : 'pièces'}${linked}`;
};
