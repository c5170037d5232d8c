import { describe, expect, it } from 'vitest';
import { calmSummary } from './homeSummary';
import { offlineHome } from '../homeLoading';
import type { HomeRecord } from '../screens';

import { owner as me } from '../testing/identities';
const base: HomeRecord = { ...offlineHome(me, 0), offlineSince: undefined };

describe('calm summary', () => {
  it.each([
    [
      'nothing waiting',
      {},
      true,
      ['Aucune nouvelle demande de client.', 'Aucune facture à reprendre.', "Rien n'attend votre accord."],
    ],
    [
      'one of each',
      { newRequests: 1, actionsToApprove: 1, missingEmail: { count: 1, firstClientId: 'c' } },
      false,
      ['1 nouvelle demande de client.', 'Une facture est à reprendre.', '1 envoi attend votre accord.'],
    ],
    [
      'plurals',
      { newRequests: 3, actionsToApprove: 2 },
      false,
      ['3 nouvelles demandes de client.', 'Aucune facture à reprendre.', '2 envois attendent votre accord.'],
    ],
    [
      'a refused invoice',
      { refused: { labels: ['REFUSEE'], firstId: 'i', ids: ['i'] } },
      false,
      ['Aucune nouvelle demande de client.', 'Une facture est à reprendre.', "Rien n'attend votre accord."],
    ],
  ] as const)('%s', (_t, change, allClear, texts) => {
    const summary = calmSummary({ ...base, ...change } as HomeRecord);
    expect(summary.allClear).toBe(allClear);
    expect(summary.lines.map((l) => l.text)).toEqual(texts);
    expect(summary.lines.map((l) => l.tone)).toEqual(texts.map((t) => (/^(Aucune|Rien)/.test(t) ? 'ok' : 'pending')));
  });
});
