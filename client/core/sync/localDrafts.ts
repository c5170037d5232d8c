import type { DraftInput, LocalStore, QuoteDraft } from '../store';
import { GIVEN_UP_CODE } from './failures';

export type LocalDraftFields = {
  localDraftId: string;
  quoteId: string | null;
  input: DraftInput;
  baseEditedAt: string | null;
};

const ABANDONED = 'BROUILLON_ABANDONNE';

const isAbandoned = (draft: QuoteDraft | null): boolean =>
  draft?.state === 'PAS_ENREGISTRE' && draft.problem === ABANDONED;

/** Stores an edit on the device; the engine sends it later. */
export async function saveDraftLocally(store: LocalStore, fields: LocalDraftFields, now: number): Promise<QuoteDraft> {
  const saved = await store.drafts.modify(fields.localDraftId, (stored) => ({
    localDraftId: fields.localDraftId,
    quoteId: stored?.quoteId ?? fields.quoteId,
    input: fields.input,
    // Strictly increasing even if the device clock steps back.
    editedAtLocal: stored ? Math.max(now, stored.editedAtLocal + 1) : now,
    baseEditedAt: stored ? stored.baseEditedAt : fields.baseEditedAt,
    dirty: true,
    // A draft the service discarded is never sent again in that form.
    state: isAbandoned(stored) ? 'PAS_ENREGISTRE' : 'A_SYNCHRONISER',
    problem: isAbandoned(stored) || stored?.copyOf ? (stored?.problem ?? null) : null,
    copyOf: stored?.copyOf ?? null,
    attempts: 0,
    nextTryAt: 0,
  }));
  return saved!;
}

/** A discarded draft becomes a new one, to be created as a new quote. */
export async function keepAsNewDraft(store: LocalStore, localDraftId: string, now: number): Promise<QuoteDraft> {
  let fresh: QuoteDraft | undefined;
  await store.drafts.modify(localDraftId, async (stored) => {
    if (!stored) throw new Error('brouillon introuvable');
    fresh = {
      ...stored,
      localDraftId: crypto.randomUUID(),
      quoteId: null,
      baseEditedAt: null,
      editedAtLocal: Math.max(now, stored.editedAtLocal + 1),
      dirty: true,
      state: 'A_SYNCHRONISER',
      problem: null,
      copyOf: null,
      attempts: 0,
      nextTryAt: 0,
    };
    await store.drafts.put(fresh, localDraftId);
    return null;
  });
  return fresh!;
}

const NOT_SAVED_TEXTS: Readonly<Record<string, string>> = {
  BROUILLON_ABANDONNE: 'Pas enregistré — ce brouillon avait été abandonné',
  CLIENT_INTROUVABLE: "Pas enregistré — ce client n'existe plus, choisissez-en un autre",
  ARTICLE_INTROUVABLE: "Pas enregistré — un article n'existe plus dans votre catalogue",
  [GIVEN_UP_CODE]: 'Toujours pas parti : vérifiez votre réseau',
};

const COPY_TEXTS: Readonly<Record<string, string>> = {
  VERSION_PLUS_RECENTE: 'Copie faite hors ligne — une version plus récente existait',
  PAS_UN_BROUILLON: 'Ce devis a été signé entre-temps : vos changements sont dans cette copie',
};

/** The line the quote screens show under a draft, or null. */
export function draftStatusText(draft: QuoteDraft): string | null {
  if (draft.state === 'PAS_ENREGISTRE') {
    return (draft.problem !== null && NOT_SAVED_TEXTS[draft.problem]) || 'Pas enregistré — vérifiez ce brouillon';
  }
  const copyText = draft.copyOf !== null && draft.problem !== null ? COPY_TEXTS[draft.problem] : undefined;
  if (copyText) return copyText;
  if (draft.dirty) return "Enregistré sur l'appareil — sera envoyé au retour du réseau";
  return null;
}
