import { describe, expect, it } from 'vitest';
import { missionWords, type MissionStatus, type MissionSuggestion } from '../../core';
import { actionLabel, suggestionCard } from './suggestionCard';

const suggestion = (fields: Partial<MissionSuggestion>): MissionSuggestion => ({
  id: 's1',
  intent: 'STATUT',
  summary: 'Le chantier est fini',
  statusHint: null,
  incident: false,
  catalogItemId: null,
  catalogItemLabel: null,
  state: 'PROPOSEE',
  ...fields,
});

describe('the suggestion card', () => {
  it.each<[string, Partial<MissionSuggestion>, MissionStatus, string, string, string]>([
    [
      'a finish hint on a started mission',
      { statusHint: 'TERMINEE' },
      'COMMENCEE',
      'neutre',
      'Le chantier est fini',
      'MARQUER_TERMINEE',
    ],
    [
      'a start hint on a mission to do',
      { statusHint: 'COMMENCEE' },
      'A_FAIRE',
      'neutre',
      'Le chantier est fini',
      'MARQUER_COMMENCEE',
    ],
    [
      'a start hint on a started mission: noted, no move',
      { statusHint: 'COMMENCEE' },
      'COMMENCEE',
      'neutre',
      'Le chantier est fini',
      'C_EST_NOTE',
    ],
    [
      'a finish hint on a cancelled mission',
      { statusHint: 'TERMINEE' },
      'ANNULEE',
      'neutre',
      'Le chantier est fini',
      'C_EST_NOTE',
    ],
    ['a status without hint', {}, 'A_FAIRE', 'neutre', 'Le chantier est fini', 'C_EST_NOTE'],
    [
      'a proof',
      { intent: 'PREUVE', summary: 'Photo du compteur' },
      'A_FAIRE',
      'neutre',
      'Photo du compteur',
      'C_EST_NOTE',
    ],
    [
      'an incident, even naming an item',
      { intent: 'RESSOURCE', incident: true, summary: 'Fuite', catalogItemId: 'i1', catalogItemLabel: 'Joint' },
      'COMMENCEE',
      'ambre',
      'Incident : Fuite',
      'C_EST_NOTE',
    ],
    [
      'a missing item',
      { intent: 'RESSOURCE', summary: 'Plus de joint', catalogItemId: 'i1', catalogItemLabel: 'Joint' },
      'COMMENCEE',
      'ambre',
      'Manque : Joint',
      'VOIR_ARTICLE',
    ],
    [
      'something missing, no item',
      { intent: 'RESSOURCE', summary: 'Plus de joint' },
      'COMMENCEE',
      'ambre',
      'Manque : Plus de joint',
      'C_EST_NOTE',
    ],
    [
      'an item without its label',
      { intent: 'RESSOURCE', summary: 'Plus de joint', catalogItemId: 'i1' },
      'COMMENCEE',
      'ambre',
      'Manque : Plus de joint',
      'C_EST_NOTE',
    ],
    [
      'an opportunity',
      { intent: 'OPPORTUNITE', summary: 'Un devis pour la terrasse' },
      'TERMINEE',
      'neutre',
      'Un devis pour la terrasse',
      'PREPARER_DEVIS',
    ],
  ])('%s', (_name, fields, status, tone, title, action) => {
    expect(suggestionCard(suggestion(fields), status)).toEqual({ tone, title, action });
  });

  it('names the move with the trade word', () => {
    expect(actionLabel('MARQUER_TERMINEE', missionWords('CHANTIER'))).toBe('Marquer terminé');
    expect(actionLabel('MARQUER_COMMENCEE', missionWords(null))).toBe('Marquer commencée');
  });
});
