// The sidebar of the `shell` layout: its groups, labels and enabled state. Pure.
import type { Identity } from './identity';
import type { Screen } from './screens';

export type SidebarEntryId =
  | 'accueil'
  | 'demandes'
  | 'planning'
  | 'missions'
  | 'devis'
  | 'factures'
  | 'clients'
  | 'catalogue'
  | 'chiffres'
  | 'analyse'
  | 'frais'
  | 'recues'
  | 'banque'
  | 'dossiers'
  | 'signer'
  | 'declarations'
  | 'comptable'
  | 'equipe'
  | 'retour'
  | 'reglages'
  | 'deconnexion';

export type SidebarEntry = { id: SidebarEntryId; label: string; enabled: boolean };
export type SidebarGroup = { title: string; entries: SidebarEntry[] };
export type Sidebar = { groups: SidebarGroup[]; footer: SidebarEntry[]; offlineNote: string | null };

export type SidebarInput = {
  /** The missions list title of the organisation's trade pack ("Mes chantiers", "Mes missions"…). */
  missionsLabel: string;
  hasMicroProfile: boolean;
  einvoiceConnected: boolean;
  mayDownload: boolean;
  offline: boolean;
};

/** The entries that work from cached data; every other one needs the service. */
const OFFLINE_ENTRIES: ReadonlySet<SidebarEntryId> = new Set([
  'accueil',
  'planning',
  'missions',
  'devis',
  'deconnexion',
]);

export const OFFLINE_NOTE = 'Il faut du réseau pour les autres écrans.';

export function buildSidebar(input: SidebarInput): Sidebar {
  const entry = (id: SidebarEntryId, label: string): SidebarEntry => ({
    id,
    label,
    enabled: !input.offline || OFFLINE_ENTRIES.has(id),
  });
  const gestion: SidebarEntry[] = [];
  if (input.hasMicroProfile) gestion.push(entry('chiffres', 'Mes chiffres'));
  gestion.push(
    entry('analyse', "Analyse d'activité"),
    entry('frais', 'Mes frais'),
    entry('recues', 'Factures reçues'),
    entry('banque', 'Ma banque'),
    entry('dossiers', 'Dossiers administratifs'),
    entry('signer', 'Signer un document'),
  );
  if (input.einvoiceConnected) gestion.push(entry('declarations', 'Mes déclarations'));
  if (input.mayDownload) gestion.push(entry('comptable', 'Pour mon comptable'));

  return {
    groups: [
      {
        title: 'Quotidien',
        entries: [
          entry('accueil', 'Accueil'),
          entry('demandes', 'Demandes'),
          entry('planning', 'Mon planning'),
          entry('missions', input.missionsLabel),
        ],
      },
      {
        title: 'Commercial',
        entries: [
          entry('devis', 'Mes devis'),
          entry('factures', 'Mes factures'),
          entry('clients', 'Mes clients'),
          entry('catalogue', 'Mon catalogue'),
        ],
      },
      { title: 'Gestion et pièces', entries: gestion },
    ],
    footer: [
      entry('equipe', 'Mon équipe'),
      entry('retour', 'Faire un retour'),
      entry('reglages', 'Réglages'),
      entry('deconnexion', 'Me déconnecter'),
    ],
    offlineNote: input.offline ? OFFLINE_NOTE : null,
  };
}

/** The search button's shortcut: the Command key on Apple platforms, Control elsewhere. */
export function paletteShortcut(platform: string): string {
  return /Mac|iPhone|iPad/.test(platform) ? '⌘K' : 'Ctrl K';
}

/** What choosing an entry does; the frame clears both return mechanisms first. */
export type SidebarChoice =
  { kind: 'home' } | { kind: 'feedback' } | { kind: 'signOut' } | { kind: 'go'; screen: Screen };

export function sidebarChoice(id: SidebarEntryId, ctx: { me: Identity }): SidebarChoice {
  switch (id) {
    case 'accueil':
      return { kind: 'home' };
    case 'retour':
      return { kind: 'feedback' };
    case 'deconnexion':
      return { kind: 'signOut' };
    case 'clients':
      return { kind: 'go', screen: { name: 'clients', archived: false } };
    case 'chiffres':
      return { kind: 'go', screen: { name: 'recettes' } };
    case 'banque':
      return { kind: 'go', screen: { name: 'banque-dispo' } };
    case 'signer':
      return { kind: 'go', screen: { name: 'document-signer', id: null, base: 'latest' } };
    case 'declarations':
      return { kind: 'go', screen: { name: 'declarations', back: 'accueil' } };
    case 'comptable':
      return { kind: 'go', screen: { name: 'comptable', company: ctx.me.organization.name } };
    case 'equipe':
      return { kind: 'go', screen: { name: 'equipe', me: ctx.me } };
    default:
      return { kind: 'go', screen: { name: id } };
  }
}
