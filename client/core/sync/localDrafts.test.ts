import { describe, expect, it } from 'vitest';
import { MemoryBacking, type QuoteDraft, StoreFullError } from '../store';
import { draft, item } from '../store/testing/records';
import { draftStatusText, keepAsNewDraft, saveDraftLocally } from './localDrafts';
import { retryStuckItem } from './stuckItems';

const openStore = () => new MemoryBacking().openRaw('u-1');
const fields = (patch = {}) => ({
  localDraftId: 'd',
  quoteId: 'q-given',
  input: { note: 'new' },
  baseEditedAt: 'given-base',
  ...patch,
});

describe('saveDraftLocally', () => {
  it('creates a dirty draft from the given fields', async () => {
    const store = await openStore();
    expect(await saveDraftLocally(store, fields(), 500)).toEqual(
      draft('d', { quoteId: 'q-given', input: { note: 'new' }, baseEditedAt: 'given-base', editedAtLocal: 500 }),
    );
  });

  it.each<[string, Partial<QuoteDraft>, Partial<QuoteDraft>]>([
    [
      'keeps the stored quote and base, and edit times increase even when the clock steps back',
      { quoteId: 'q-stored', baseEditedAt: null, editedAtLocal: 900, state: 'SYNCHRONISE', dirty: false },
      { quoteId: 'q-stored', baseEditedAt: null, editedAtLocal: 901, state: 'A_SYNCHRONISER', dirty: true },
    ],
    [
      'starts a draft given up again from scratch',
      { state: 'PAS_ENREGISTRE', problem: 'TOUJOURS_PAS_PARTI', attempts: 20, nextTryAt: 99 },
      { state: 'A_SYNCHRONISER', problem: null, attempts: 0, nextTryAt: 0 },
    ],
    [
      'never sends again a draft the service discarded',
      { state: 'PAS_ENREGISTRE', problem: 'BROUILLON_ABANDONNE' },
      { state: 'PAS_ENREGISTRE', problem: 'BROUILLON_ABANDONNE', dirty: true },
    ],
    [
      'keeps the reason of a conflict copy',
      { copyOf: 'q-old', problem: 'VERSION_PLUS_RECENTE' },
      { copyOf: 'q-old', problem: 'VERSION_PLUS_RECENTE', state: 'A_SYNCHRONISER' },
    ],
  ])('%s', async (_case, stored, expected) => {
    const store = await openStore();
    await store.drafts.put(draft('d', stored));
    expect(await saveDraftLocally(store, fields(), 500)).toMatchObject({ input: { note: 'new' }, ...expected });
  });

  it('a first save is refused when 50 drafts wait, a later save of one of them is not', async () => {
    const store = await openStore();
    for (let i = 0; i < 50; i++) await saveDraftLocally(store, fields({ localDraftId: `d-${i}` }), i);
    await expect(saveDraftLocally(store, fields({ localDraftId: 'new' }), 60)).rejects.toBeInstanceOf(StoreFullError);
    await expect(saveDraftLocally(store, fields({ localDraftId: 'd-3' }), 60)).resolves.toBeDefined();
  });
});

describe('keepAsNewDraft', () => {
  it('replaces a discarded draft by a new one, even with the store full', async () => {
    const store = await openStore();
    for (let i = 0; i < 49; i++) await store.drafts.put(draft(`other-${i}`));
    await store.drafts.put(
      draft('d', {
        quoteId: 'q-1',
        baseEditedAt: 'B',
        state: 'PAS_ENREGISTRE',
        problem: 'BROUILLON_ABANDONNE',
        editedAtLocal: 700,
      }),
    );
    const fresh = await keepAsNewDraft(store, 'd', 100);
    expect(fresh).toMatchObject({
      quoteId: null,
      baseEditedAt: null,
      editedAtLocal: 701,
      dirty: true,
      state: 'A_SYNCHRONISER',
      problem: null,
      copyOf: null,
    });
    expect(fresh.localDraftId).not.toBe('d');
    expect(await store.drafts.get('d')).toBeNull();
    expect(await store.drafts.get(fresh.localDraftId)).toEqual(fresh);
  });

  it('fails with "brouillon introuvable" for an unknown draft', async () => {
    await expect(keepAsNewDraft(await openStore(), 'nope', 1)).rejects.toThrow('brouillon introuvable');
  });
});

describe('draftStatusText', () => {
  it.each<[Partial<QuoteDraft>, string | null]>([
    [{ state: 'PAS_ENREGISTRE', problem: 'BROUILLON_ABANDONNE' }, 'Pas enregistré — ce brouillon avait été abandonné'],
    [
      { state: 'PAS_ENREGISTRE', problem: 'CLIENT_INTROUVABLE' },
      "Pas enregistré — ce client n'existe plus, choisissez-en un autre",
    ],
    [
      { state: 'PAS_ENREGISTRE', problem: 'ARTICLE_INTROUVABLE' },
      "Pas enregistré — un article n'existe plus dans votre catalogue",
    ],
    [{ state: 'PAS_ENREGISTRE', problem: 'TOUJOURS_PAS_PARTI' }, 'Toujours pas parti : vérifiez votre réseau'],
    [{ state: 'PAS_ENREGISTRE', problem: 'INVALIDE', copyOf: 'q' }, 'Pas enregistré — vérifiez ce brouillon'],
    [
      { copyOf: 'q', problem: 'VERSION_PLUS_RECENTE', dirty: false },
      'Copie faite hors ligne — une version plus récente existait',
    ],
    [
      { copyOf: 'q', problem: 'PAS_UN_BROUILLON' },
      'Ce devis a été signé entre-temps : vos changements sont dans cette copie',
    ],
    [{ copyOf: 'q', problem: null }, "Enregistré sur l'appareil — sera envoyé au retour du réseau"],
    [{ dirty: false, state: 'SYNCHRONISE' }, null],
  ])('%o → %s', (patch, text) => {
    expect(draftStatusText(draft('d', patch))).toBe(text);
  });
});

describe('retryStuckItem', () => {
  it.each([
    [
      'given up after too many attempts, with content',
      { state: 'PAS_ENVOYE', problem: 'TOUJOURS_PAS_PARTI', attempts: 20 },
      true,
    ],
    ['refused by the service', { state: 'PAS_ENVOYE', problem: 'FERMEE' }, false],
    ['given up but without content', { state: 'PAS_ENVOYE', problem: 'TOUJOURS_PAS_PARTI', blob: null }, false],
    ['still waiting', { state: 'A_ENVOYER', problem: 'TOUJOURS_PAS_PARTI' }, false],
  ] as const)('an item %s → %s', async (_case, patch, answer) => {
    const store = await openStore();
    await store.outbox.put(item('i', { ...patch, nextTryAt: 5 }));
    const before = await store.outbox.get('i');
    expect(await retryStuckItem(store, 'i')).toBe(answer);
    expect(await store.outbox.get('i')).toEqual(
      answer ? { ...before, state: 'A_ENVOYER', attempts: 0, nextTryAt: 0, problem: null } : before,
    );
  });
});
