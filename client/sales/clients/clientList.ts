import { formatAmount } from '../../core';
import type { Tone } from '../../ui';
import type { Client, ClientSummary } from './clientRecord';

// The rows of the client list: their summary line and their order.

export function summaryLine(summary: ClientSummary | undefined): { text: string; tone: Tone | 'neutral' } {
  if (!summary || summary.dueCount === 0) return { text: 'Rien en cours', tone: 'neutral' };
  const invoices = summary.dueCount === 1 ? '1 facture à payer' : `${summary.dueCount} factures à payer`;
  return { text: `${invoices} · ${formatAmount(summary.dueCents)}`, tone: 'pending' };
}

/** Accents dropped (canonical decomposition, combining marks removed) and lower case. */
export function sortKey(name: string): string {
  return name.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
}

const collator = new Intl.Collator('fr');

/** Most recent activity first, clients without activity last, then by name. */
export function orderClients(clients: readonly Client[], summaries: readonly ClientSummary[]): Client[] {
  const activity = new Map(summaries.map((s) => [s.clientId, s.lastActivityAt]));
  return [...clients].sort((a, b) => {
    const ta = activity.get(a.id) ?? null;
    const tb = activity.get(b.id) ?? null;
    if (ta !== tb) {
      if (ta === null) return 1;
      if (tb === null) return -1;
      return ta < tb ? 1 : -1;
    }
    return collator.compare(sortKey(a.name), sortKey(b.name));
  });
}
