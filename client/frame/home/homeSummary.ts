// The calm summary of the home when nothing needs attention: pure texts from the record.
import type { HomeRecord } from '../screens';
import type { Tone } from '../../ui';

export type SummaryLine = { tone: Tone; text: string };

export function calmSummary(home: HomeRecord): { allClear: boolean; lines: SummaryLine[] } {
  const requests = home.newRequests;
  const toTakeUp = (home.refused?.ids.length ?? 0) > 0 || (home.missingEmail?.count ?? 0) > 0;
  const actions = home.actionsToApprove;
  const lines: SummaryLine[] = [
    {
      tone: requests ? 'pending' : 'ok',
      text:
        requests === 0
          ? 'Aucune nouvelle demande de client.'
          : requests === 1
            ? '1 nouvelle demande de client.'
            : `${requests} nouvelles demandes de client.`,
    },
    {
      tone: toTakeUp ? 'pending' : 'ok',
      text: toTakeUp ? 'Une facture est à reprendre.' : 'Aucune facture à reprendre.',
    },
    {
      tone: actions ? 'pending' : 'ok',
      text:
        actions === 0
          ? "Rien n'attend votre accord."
          : actions === 1
            ? '1 envoi attend votre accord.'
            : `${actions} envois attendent votre accord.`,
    },
  ];
  return { allClear: requests === 0 && !toTakeUp && actions === 0, lines };
}

/** "Hors connexion — dernières infos du HH:MM". */
export function offlineLine(time: string): string {
  return `Hors connexion — dernières infos du ${time}`;
}
