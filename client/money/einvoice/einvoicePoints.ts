// The home's points of e-invoicing, built from what the start-up loads: supplier invoices to look
// at, the reporting that waits for the owner, and own invoices refused by a client or the platform.
import type { ReportsState } from '../../core';
import type { RefusedInvoices, Screen } from '../../frame';

export type PointAction =
  { label: 'Voir' | 'Préciser'; to: 'screen'; screen: Screen } | { label: 'Voir'; to: 'invoice'; invoiceId: string };

export type EinvoicePoint = {
  family: 'RECUES' | 'DECLARATION' | 'FACTURES_REFUSEES';
  subject: string;
  title: string;
  text: string | null;
  tone: 'pending' | 'warning';
  /** Each of these points can be hidden by the owner. */
  hideable: true;
  action: PointAction;
};

export function receivedPoint(toReview: number): EinvoicePoint | null {
  if (toReview <= 0) return null;
  return {
    family: 'RECUES',
    subject: 'recues',
    title: toReview === 1 ? '1 facture fournisseur à regarder' : `${toReview} factures fournisseurs à regarder`,
    text: null,
    tone: 'pending',
    hideable: true,
    action: { label: 'Voir', to: 'screen', screen: { name: 'recues' } },
  };
}

const BLOCKED_TITLE: Record<string, string> = {
  REFUS_ADMINISTRATION: "Une déclaration a été refusée par l'administration",
  EN_RETARD: 'Une déclaration est en retard',
};
const WE_HANDLE_IT = 'Nous nous en occupons. Rien à faire de votre côté.';

export function declarationPoint(reports: Pick<ReportsState, 'state' | 'blockedBy'> | null): EinvoicePoint | null {
  if (!reports) return null;
  const screen: Screen = { name: 'declarations', back: 'accueil' };
  if (reports.state === 'RYTHME_TVA')
    return {
      family: 'DECLARATION',
      subject: 'declaration:RYTHME_TVA:',
      title: 'Précisez votre rythme de TVA',
      text: 'Vos déclarations attendent cette réponse.',
      tone: 'pending',
      hideable: true,
      action: { label: 'Préciser', to: 'screen', screen },
    };
  if (reports.state !== 'BLOQUE') return null;
  const by = reports.blockedBy ?? '';
  const title = BLOCKED_TITLE[by];
  return {
    family: 'DECLARATION',
    subject: `declaration:BLOQUE:${by}`,
    title: title ?? "Une déclaration n'est pas partie",
    text: title ? WE_HANDLE_IT : 'Regardez ce qui bloque et réessayez.',
    tone: 'warning',
    hideable: true,
    action: { label: 'Voir', to: 'screen', screen },
  };
}

const REFUSED_TEXT = 'Corrigez-la par un avoir et une nouvelle facture.';

/** One point per refused invoice; a single one counting them when their ids are missing. */
export function refusedPoints(refused: RefusedInvoices | null): EinvoicePoint[] {
  if (!refused || refused.labels.length === 0) return [];
  const point = (title: string, subject: string, action: PointAction): EinvoicePoint => ({
    family: 'FACTURES_REFUSEES',
    subject,
    title,
    text: REFUSED_TEXT,
    tone: 'warning',
    hideable: true,
    action,
  });
  if (refused.ids.length !== refused.labels.length) {
    const n = refused.labels.length;
    const allByClients = refused.labels.every((l) => l === 'REFUSEE');
    const title = allByClients ? `${n} factures refusées par des clients` : `${n} factures refusées ou rejetées`;
    const action: PointAction =
      n === 1 && refused.firstId
        ? { label: 'Voir', to: 'invoice', invoiceId: refused.firstId }
        : { label: 'Voir', to: 'screen', screen: { name: 'factures' } };
    return [point(title, 'invoices:refused', action)];
  }
  return refused.ids.map((id, i) =>
    point(
      refused.labels[i] === 'REFUSEE' ? '1 facture refusée par un client' : '1 facture rejetée par la plateforme',
      `invoice:${id}`,
      { label: 'Voir', to: 'invoice', invoiceId: id },
    ),
  );
}

/** The group's name over the refused points, by how many and who refused them. */
export function refusedGroupName(labels: readonly string[]): string {
  const allByClients = labels.every((l) => l === 'REFUSEE');
  if (labels.length === 1) return allByClients ? 'facture refusée par un client' : 'facture refusée ou rejetée';
  return allByClients ? 'factures refusées par des clients' : 'factures refusées ou rejetées';
}
