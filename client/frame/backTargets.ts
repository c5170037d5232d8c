// Where each screen's own back or cancel control leads. `home` means the full home
// loading, never a bare switch to `accueil`; null means the screen has no back control.
import type { Screen } from './screens';

export type Back = Screen | 'home' | null;

const field = (s: Screen, key: string): unknown => (s as Record<string, unknown>)[key];
const idOf = (record: unknown): string => String((record as { id?: unknown } | null)?.id ?? '');

export function backOf(screen: Screen): Back {
  switch (screen.name) {
    case 'chargement': case 'accueil': case 'reglages': case 'terrain':
      return null;
    case 'connexion':
      return null;
    case 'inscription': case 'code-acces':
      return { name: 'connexion' };
    case 'parcours':
      return screen.then ?? 'home';
    case 'deconnexion':
      return screen.back;
    case 'mes-points':
      return screen.from;
    case 'verifier':
      return { name: 'actions' };
    case 'ajuster':
      return { name: 'verifier', id: idOf(screen.action) };
    case 'terrain-mission':
      return { name: 'terrain', me: screen.me, autoOpen: false };
    case 'demande': case 'adresse-transfert': case 'lien-demande':
      return { name: 'demandes' };
    case 'reponse-demande':
      return { name: 'demande', id: screen.id };
    case 'planning-reglages':
      return { name: 'planning' };
    case 'mission':
      return { name: 'missions' };
    case 'mission-form':
      return screen.back;
    case 'devis-brouillon': case 'devis-apercu': case 'devis-signe':
      return { name: 'devis' };
    case 'reglages-devis':
      return screen.back ?? { name: 'devis' };
    case 'devis-dictee':
      return screen.back ?? { name: 'devis' };
    case 'devis-envoi':
      return { name: 'devis-signe', quote: screen.quote };
    case 'facture-brouillon': case 'facture-acompte': case 'facture-apercu': case 'facture-emise':
      return { name: 'factures' };
    case 'facture-avoir': case 'facture-paye': case 'facture-envoi':
      return { name: 'facture-emise', invoice: screen.invoice };
    case 'reglages-factures': case 'dossier-nouveau': case 'listes-pieces':
      return screen.back;
    case 'client': case 'client-nouveau':
      return { name: 'clients', archived: false };
    case 'client-fiche':
      return screen.back ?? 'home';
    case 'fiche': case 'reprendre':
      return { name: 'catalogue' };
    case 'saisie': case 'historique':
      return { name: 'fiche', item: screen.item };
    case 'recette-ajout':
      return { name: 'recettes' };
    case 'frais-ajout':
      return { name: 'frais' };
    case 'recue': case 'recues-reglage':
      return { name: 'recues' };
    case 'declarations':
      return screen.back === 'accueil' ? 'home' : { name: 'recues-reglage' };
    case 'dossier':
      return { name: 'dossiers' };
    case 'dossier-piece': case 'dossier-envoi':
      return { name: 'dossier', id: idOf(field(screen, 'folder')) };
    case 'document':
      return { name: 'documents' };
    case 'document-signer':
      if (screen.fromFolder) return { name: 'dossier', id: screen.fromFolder };
      return screen.id ? { name: 'document', id: screen.id } : 'home';
    case 'document-envoi':
      return { name: 'document', id: idOf(screen.doc) };
    default:
      return 'home';
  }
}
