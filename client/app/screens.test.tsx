import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { FrameContext, type FrameValue } from '../frame/FrameContext';
import { ScreenView } from '../frame/ScreenView';
import { registeredTwice, sectionOf, stillToBuild, type Screen, type ScreenName } from '../frame';
import { buildSidebar, sidebarChoice } from '../frame/sidebar';
import { startNavigation } from '../frame/navigation';
import { owner as me } from '../frame/testing/identities';
import { AREAS, program } from './program';

// The 77 screens of the navigation table.
const NAVIGATION_TABLE = [
  'chargement',
  'connexion',
  'inscription',
  'code-acces',
  'parcours',
  'deconnexion',
  'accueil',
  'mes-points',
  'a-effacer',
  'actions',
  'verifier',
  'ajuster',
  'equipe',
  'recherche',
  'reglages',
  'terrain',
  'terrain-mission',
  'demandes',
  'demande',
  'reponse-demande',
  'adresse-transfert',
  'lien-demande',
  'planning',
  'planning-reglages',
  'missions',
  'mission',
  'mission-form',
  'devis',
  'devis-brouillon',
  'devis-dictee',
  'devis-apercu',
  'devis-signe',
  'devis-envoi',
  'reglages-devis',
  'factures',
  'facture-brouillon',
  'facture-acompte',
  'facture-apercu',
  'facture-emise',
  'facture-avoir',
  'facture-paye',
  'facture-envoi',
  'reglages-factures',
  'clients',
  'client',
  'client-fiche',
  'client-nouveau',
  'catalogue',
  'fiche',
  'saisie',
  'historique',
  'reprendre',
  'recettes',
  'recette-ajout',
  'declarer',
  'seuils',
  'analyse',
  'comptable',
  'frais',
  'frais-ajout',
  'banque-import',
  'banque-pointer',
  'banque-dispo',
  'recues',
  'recue',
  'recues-reglage',
  'declarations',
  'dossiers',
  'dossier',
  'dossier-nouveau',
  'dossier-piece',
  'dossier-envoi',
  'listes-pieces',
  'documents',
  'document',
  'document-signer',
  'document-envoi',
] as const satisfies readonly ScreenName[];

const names = Object.keys(program.screens) as ScreenName[];
const built = names.filter((name) => program.screens[name].render);

/** The placeholder page of a screen still to build, rendered by the frame. */
function renderPlaceholder(screen: Screen): string {
  const value = {
    screens: program.screens,
    kind: 'column',
    state: { nav: startNavigation(screen), session: { userId: 'u' } },
  } as unknown as FrameValue;
  return renderToStaticMarkup(
    <FrameContext.Provider value={value}>
      <ScreenView />
    </FrameContext.Provider>,
  );
}

describe('the screens of the program', () => {
  it('registers every screen of the navigation table, once, and nothing else', () => {
    expect(new Set(NAVIGATION_TABLE).size).toBe(77);
    expect([...names].sort()).toEqual([...NAVIGATION_TABLE].sort());
    expect(registeredTwice(AREAS)).toEqual([]);
    expect(new Set(names).size).toBe(77);
  });

  it.each<ScreenName>([
    'parcours',
    'reglages-devis',
    'reglages-factures',
    'planning-reglages',
    'recues-reglage',
    'listes-pieces',
    'lien-demande',
    'adresse-transfert',
  ])('the settings screen %s shows "Réglages" as the current section', (name) => {
    expect(sectionOf(program.screens, name)).toBe('reglages');
  });

  it('every sidebar entry that leads to a screen is its own current section', () => {
    const bar = buildSidebar({
      missionsLabel: 'Mes chantiers',
      hasMicroProfile: true,
      einvoiceConnected: true,
      mayDownload: true,
      offline: false,
    });
    for (const { id } of bar.groups.flatMap((g) => g.entries)) {
      const choice = sidebarChoice(id, { me });
      if (choice.kind === 'go') expect(sectionOf(program.screens, choice.screen.name), id).toBe(id);
    }
  });

  it('every screen is either built or listed as still to build, never both', () => {
    expect([...built, ...stillToBuild(program.screens)].sort()).toEqual([...NAVIGATION_TABLE].sort());
  });

  it('a screen still to build shows the placeholder, with its back control', () => {
    for (const name of stillToBuild(program.screens)) {
      const page = renderPlaceholder({
        name,
        back: { name: 'accueil' },
        me,
        id: 'x',
        invoice: {},
        folder: {},
        doc: {},
      } as unknown as Screen);
      expect(page, name).toContain('Bientôt disponible');
      expect(page, name).toContain(`data-screen="${name}"`);
      expect(page, name).toContain('Retour');
    }
  });

  it('names a screen registered by two areas with both', () => {
    const twin = { name: 'elsewhere', screens: { devis: program.screens.devis } };
    expect(registeredTwice([...AREAS, twin])).toEqual(['devis: sales/quotes and elsewhere']);
  });
});
