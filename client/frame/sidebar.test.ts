import { describe, expect, it } from 'vitest';
import { buildSidebar, paletteShortcut, sidebarChoice, type SidebarInput } from './sidebar';
import { owner as me } from './testing/identities';

const base: SidebarInput = {
  missionsLabel: 'Mes chantiers',
  hasMicroProfile: false,
  einvoiceConnected: false,
  mayDownload: true,
  offline: false,
};
const ids = (input: SidebarInput) => buildSidebar(input).groups.flatMap((g) => g.entries.map((e) => e.id));

describe('sidebar', () => {
  it.each([
    ['micro profile adds Mes chiffres', { hasMicroProfile: true }, 'chiffres', true],
    ['no micro profile, no Mes chiffres', {}, 'chiffres', false],
    ['e-invoicing connected adds Mes déclarations', { einvoiceConnected: true }, 'declarations', true],
    ['no downloads, no accountant export', { mayDownload: false }, 'comptable', false],
  ] as const)('%s', (_t, change, id, present) => {
    expect(ids({ ...base, ...change }).includes(id)).toBe(present);
  });

  it('offline enables only the entries that work from cached data, and says why', () => {
    const bar = buildSidebar({ ...base, offline: true });
    const enabled = [...bar.groups.flatMap((g) => g.entries), ...bar.footer].filter((e) => e.enabled).map((e) => e.id);
    expect(enabled).toEqual(['accueil', 'planning', 'missions', 'devis', 'deconnexion']);
    expect(bar.offlineNote).toBe('Il faut du réseau pour les autres écrans.');
    expect(buildSidebar(base).offlineNote).toBeNull();
  });

  it('labels the groups and uses the trade pack word for missions', () => {
    const bar = buildSidebar(base);
    expect(bar.groups.map((g) => g.title)).toEqual(['Quotidien', 'Commercial', 'Gestion et pièces']);
    expect(bar.groups[0]?.entries[3]?.label).toBe('Mes chantiers');
    expect(bar.footer.map((e) => e.label)).toEqual(['Mon équipe', 'Faire un retour', 'Réglages', 'Me déconnecter']);
  });

  it.each([
    ['MacIntel', '⌘K'],
    ['iPad', '⌘K'],
    ['Linux x86_64', 'Ctrl K'],
    ['Win32', 'Ctrl K'],
  ])('shortcut on %s is %s', (platform, shortcut) => {
    expect(paletteShortcut(platform)).toBe(shortcut);
  });

  it.each([
    ['accueil', { kind: 'home' }],
    ['retour', { kind: 'feedback' }],
    ['deconnexion', { kind: 'signOut' }],
    ['clients', { kind: 'go', screen: { name: 'clients', archived: false } }],
    ['chiffres', { kind: 'go', screen: { name: 'recettes' } }],
    ['banque', { kind: 'go', screen: { name: 'banque-dispo' } }],
    ['signer', { kind: 'go', screen: { name: 'document-signer', id: null, base: 'latest' } }],
    ['declarations', { kind: 'go', screen: { name: 'declarations', back: 'accueil' } }],
    ['comptable', { kind: 'go', screen: { name: 'comptable', company: 'Atelier' } }],
    ['planning', { kind: 'go', screen: { name: 'planning' } }],
  ] as const)('choosing %s', (id, choice) => {
    expect(sidebarChoice(id, { me })).toEqual(choice);
  });
});
