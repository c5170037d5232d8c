// Which screens are built and which still show the shared placeholder: the list of
// what remains, at a glance.
import type { ScreenName } from './screens';

export const BUILT_SCREENS: readonly ScreenName[] = [
  'chargement', 'connexion', 'inscription', 'code-acces', 'parcours', 'deconnexion', 'accueil', 'equipe', 'reglages', 'terrain',
  'actions', 'verifier', 'ajuster',
  'clients', 'client', 'client-fiche', 'client-nouveau', 'catalogue', 'fiche', 'saisie', 'historique', 'reprendre',
  'devis', 'devis-brouillon', 'devis-apercu', 'devis-signe', 'devis-envoi', 'reglages-devis', 'reglages-factures',
];

export const STILL_TO_BUILD: readonly ScreenName[] = [
  'mes-points', 'a-effacer', 'recherche', 'terrain-mission',
  'demandes', 'demande', 'reponse-demande', 'adresse-transfert', 'lien-demande', 'planning',
  'planning-reglages', 'missions', 'mission', 'mission-form', 'devis-dictee',
  'factures', 'facture-brouillon',
  'facture-acompte', 'facture-apercu', 'facture-emise', 'facture-avoir', 'facture-paye', 'facture-envoi',
  'recettes', 'recette-ajout', 'declarer', 'seuils', 'analyse', 'comptable',
  'frais', 'frais-ajout', 'banque-import', 'banque-pointer', 'banque-dispo', 'recues', 'recue',
  'recues-reglage', 'declarations', 'dossiers', 'dossier', 'dossier-nouveau', 'dossier-piece',
  'dossier-envoi', 'listes-pieces', 'documents', 'document', 'document-signer', 'document-envoi',
];

const stillToBuild: ReadonlySet<ScreenName> = new Set(STILL_TO_BUILD);

export function isStillToBuild(name: ScreenName): boolean {
  return stillToBuild.has(name);
}
