// What a suggestion drawn from a report offers the owner on the mission sheet: its tone, its
// title and its one action, from the suggestion and the mission's current status.
import type { MissionStatus, MissionSuggestion, MissionWords } from '../../core';
import { agreed, canMove, isOpen } from '../missions/missionView';

export type CardAction = 'MARQUER_TERMINEE' | 'MARQUER_COMMENCEE' | 'C_EST_NOTE' | 'VOIR_ARTICLE' | 'PREPARER_DEVIS';
export type SuggestionCard = { tone: 'neutre' | 'ambre'; title: string; action: CardAction };

export function suggestionCard(s: MissionSuggestion, status: MissionStatus): SuggestionCard {
  switch (s.intent) {
    case 'STATUT': {
      const hint = s.statusHint;
      if (hint !== null && isOpen(status) && canMove(status, hint))
        return {
          tone: 'neutre',
          title: s.summary,
          action: hint === 'TERMINEE' ? 'MARQUER_TERMINEE' : 'MARQUER_COMMENCEE',
        };
      return { tone: 'neutre', title: s.summary, action: 'C_EST_NOTE' };
    }
    case 'PREUVE':
      return { tone: 'neutre', title: s.summary, action: 'C_EST_NOTE' };
    case 'RESSOURCE':
      if (s.incident) return { tone: 'ambre', title: `Incident : ${s.summary}`, action: 'C_EST_NOTE' };
      if (s.catalogItemId !== null && s.catalogItemLabel !== null)
        return { tone: 'ambre', title: `Manque : ${s.catalogItemLabel}`, action: 'VOIR_ARTICLE' };
      return { tone: 'ambre', title: `Manque : ${s.summary}`, action: 'C_EST_NOTE' };
    case 'OPPORTUNITE':
      return { tone: 'neutre', title: s.summary, action: 'PREPARER_DEVIS' };
  }
}

/** The button of an action, agreeing with the organisation's word for a mission. */
export function actionLabel(action: CardAction, words: MissionWords): string {
  switch (action) {
    case 'MARQUER_TERMINEE':
      return `Marquer ${agreed('terminé', words)}`;
    case 'MARQUER_COMMENCEE':
      return `Marquer ${agreed('commencé', words)}`;
    case 'C_EST_NOTE':
      return "C'est noté";
    case 'VOIR_ARTICLE':
      return "Voir l'article";
    case 'PREPARER_DEVIS':
      return 'Préparer un devis';
  }
}
