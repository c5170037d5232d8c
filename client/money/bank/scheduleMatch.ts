import type { JsonObject } from '../../core';
import type { FrameController } from '../../frame';

// Matches and their cancellations wait five seconds on the strip; "Annuler" sends nothing.

export function scheduleMatch(frame: FrameController, lineId: string, choice: JsonObject): void {
  const ignoring = choice.kind === 'IGNOREE';
  frame.deferred.scheduleLocal({
    id: `banque-ligne-${lineId}`,
    label: ignoring ? 'Opération ignorée dans 5 secondes' : 'Pointage programmé',
    failureContext: 'banque',
    async run() {
      await frame.core.api.matchBankLine(lineId, choice);
      frame.showNotice(ignoring ? 'Opération ignorée.' : 'Pointé.', 'ok');
    },
  });
}

export function scheduleUnmatch(frame: FrameController, matchId: string, success: string): void {
  frame.deferred.scheduleLocal({
    id: `banque-annul-${matchId}`,
    label: 'Annulation programmée',
    failureContext: 'banque',
    async run() {
      await frame.core.api.unmatchBank(matchId);
      frame.showNotice(success, 'ok');
    },
  });
}
