// The navigation records: the current screen is one of these, held in memory (no
// address-bar routing). `name` selects the screen; the other fields are its parameters.
import type { Identity } from './identity';
import type { MicroProfile } from '../setup';

/** A record owned by a feature area (quote, invoice, folder…); the frame only passes it along. */
export type FeatureRecord = { readonly [field: string]: unknown };

export type OnboardingStep = 'IDENTITY' | 'TAXES' | 'SIGNATURE';

/**
 * A micro-enterprise's part of the home: its profile and, when its answers hold a declaration
 * rhythm, the declaration view and the thresholds behind the URSSAF and VAT-threshold points.
 */
export type MicroHome = { profile: MicroProfile; declaration: FeatureRecord | null; thresholds: FeatureRecord | null; today: string };

/** Refused electronic invoices gathered by the home loading. */
export type RefusedInvoices = { labels: string[]; firstId: string | null; ids: string[] };

/** What the home loading gathered; every part after the identity may be missing. */
export type HomeRecord = {
  name: 'accueil';
  me: Identity;
  onboarding: FeatureRecord | null;
  actionsToApprove: number;
  budget: FeatureRecord | null;
  micro: MicroHome | null;
  toMatch: number;
  toReview: number;
  newRequests: number;
  refused: RefusedInvoices | null;
  missingEmail: { count: number; firstClientId: string } | null;
  reports: FeatureRecord | null;
  home: FeatureRecord | null;
  offlineSince?: number;
};

export type Screen =
  | { name: 'chargement' }
  | { name: 'connexion'; email?: string; codeSent?: boolean }
  | { name: 'inscription' }
  | { name: 'code-acces' }
  | { name: 'parcours'; me: Identity; only?: OnboardingStep; then?: Screen }
  | { name: 'deconnexion'; pending: number; back: Screen }
  | HomeRecord
  | { name: 'mes-points'; from: HomeRecord }
  | { name: 'a-effacer' }
  | { name: 'actions' }
  | { name: 'verifier'; id: string }
  | { name: 'ajuster'; action: FeatureRecord }
  | { name: 'equipe'; me: Identity }
  | { name: 'recherche'; q: string }
  | { name: 'reglages' }
  | { name: 'terrain'; me: Identity; autoOpen: boolean }
  | { name: 'terrain-mission'; me: Identity; id: string }
  | { name: 'demandes' }
  | { name: 'demande'; id: string }
  | { name: 'reponse-demande'; id: string; initial?: FeatureRecord; notice?: string }
  | { name: 'adresse-transfert' }
  | { name: 'lien-demande' }
  | { name: 'planning' }
  | { name: 'planning-reglages' }
  | { name: 'missions' }
  | { name: 'mission'; id: string }
  | { name: 'mission-form'; back: Screen; draft?: FeatureRecord; mission?: FeatureRecord; slot?: FeatureRecord }
  | { name: 'devis' }
  | { name: 'devis-brouillon'; quote: FeatureRecord | null; local: FeatureRecord | null; fromDictation?: boolean }
  | { name: 'devis-dictee'; initialText?: string; suggestionId?: string; back?: Screen }
  | { name: 'devis-apercu'; id: string }
  | { name: 'devis-signe'; quote: FeatureRecord; result?: FeatureRecord }
  | { name: 'devis-envoi'; quote: FeatureRecord; initial: FeatureRecord | null }
  | { name: 'reglages-devis'; back?: Screen }
  | { name: 'factures' }
  | { name: 'facture-brouillon'; invoice: FeatureRecord }
  | { name: 'facture-acompte'; invoice: FeatureRecord }
  | { name: 'facture-apercu'; id: string }
  | { name: 'facture-emise'; invoice: FeatureRecord }
  | { name: 'facture-avoir'; invoice: FeatureRecord }
  | { name: 'facture-paye'; invoice: FeatureRecord }
  | { name: 'facture-envoi'; invoice: FeatureRecord; initial: FeatureRecord | null }
  | { name: 'reglages-factures'; back: Screen }
  | { name: 'clients'; archived: boolean }
  | { name: 'client'; id: string }
  | { name: 'client-fiche'; client: FeatureRecord; back?: Screen }
  | { name: 'client-nouveau' }
  | { name: 'catalogue' }
  | { name: 'fiche'; item?: FeatureRecord }
  | { name: 'saisie'; item: FeatureRecord; mode: 'reception' | 'recount' }
  | { name: 'historique'; item: FeatureRecord }
  | { name: 'reprendre' }
  | { name: 'recettes' }
  | { name: 'recette-ajout' }
  | { name: 'declarer'; periodStart: string | null }
  | { name: 'seuils' }
  | { name: 'analyse' }
  | { name: 'comptable'; company: string }
  | { name: 'frais' }
  | { name: 'frais-ajout'; chargesVat: boolean; vatRates: number[] }
  | { name: 'banque-import' }
  | { name: 'banque-pointer' }
  | { name: 'banque-dispo' }
  | { name: 'recues' }
  | { name: 'recue'; id: string }
  | { name: 'recues-reglage' }
  | { name: 'declarations'; back: string }
  | { name: 'dossiers' }
  | { name: 'dossier'; id: string; notice?: string }
  | { name: 'dossier-nouveau'; clientId: string | null; missionId: string | null; back: Screen }
  | { name: 'dossier-piece'; folder: FeatureRecord; pieceId: string }
  | { name: 'dossier-envoi'; folder: FeatureRecord; initial: FeatureRecord | null }
  | { name: 'listes-pieces'; back: Screen }
  | { name: 'documents' }
  | { name: 'document'; id: string; notice?: string }
  | { name: 'document-signer'; id: string | null; base: string; fromFolder?: string }
  | { name: 'document-envoi'; doc: FeatureRecord; initial: FeatureRecord | null };

export type ScreenName = Screen['name'];
export type ScreenOf<N extends ScreenName> = Extract<Screen, { name: N }>;

/** Every screen name once; the type check below keeps it equal to the union. */
export const SCREEN_NAMES = [
  'chargement', 'connexion', 'inscription', 'code-acces', 'parcours', 'deconnexion', 'accueil',
  'mes-points', 'a-effacer', 'actions', 'verifier', 'ajuster', 'equipe', 'recherche', 'reglages',
  'terrain', 'terrain-mission', 'demandes', 'demande', 'reponse-demande', 'adresse-transfert',
  'lien-demande', 'planning', 'planning-reglages', 'missions', 'mission', 'mission-form', 'devis',
  'devis-brouillon', 'devis-dictee', 'devis-apercu', 'devis-signe', 'devis-envoi', 'reglages-devis',
  'factures', 'facture-brouillon', 'facture-acompte', 'facture-apercu', 'facture-emise',
  'facture-avoir', 'facture-paye', 'facture-envoi', 'reglages-factures', 'clients', 'client',
  'client-fiche', 'client-nouveau', 'catalogue', 'fiche', 'saisie', 'historique', 'reprendre',
  'recettes', 'recette-ajout', 'declarer', 'seuils', 'analyse', 'comptable', 'frais', 'frais-ajout',
  'banque-import', 'banque-pointer', 'banque-dispo', 'recues', 'recue', 'recues-reglage',
  'declarations', 'dossiers', 'dossier', 'dossier-nouveau', 'dossier-piece', 'dossier-envoi',
  'listes-pieces', 'documents', 'document', 'document-signer', 'document-envoi',
] as const satisfies readonly ScreenName[];

type Missing = Exclude<ScreenName, (typeof SCREEN_NAMES)[number]>;
// Fails to compile when a screen of the union is left out of the list.
const everyNameListed: [Missing] extends [never] ? true : Missing = true;
void everyNameListed;

/** Sidebar sections: which entry shows as current, from the screen name alone. */
export type Section =
  | 'accueil' | 'equipe' | 'reglages' | 'demandes' | 'planning' | 'missions' | 'devis' | 'factures'
  | 'clients' | 'catalogue' | 'chiffres' | 'analyse' | 'comptable' | 'frais' | 'banque' | 'recues'
  | 'declarations' | 'dossiers' | 'signer';

const SECTION_PREFIXES: readonly [Section, readonly ScreenName[]][] = [
  ['accueil', ['accueil', 'mes-points', 'a-effacer', 'actions', 'verifier', 'ajuster']],
  ['equipe', ['equipe']],
  ['reglages', ['reglages']],
  ['demandes', ['demandes', 'demande', 'reponse-demande', 'adresse-transfert', 'lien-demande']],
  ['planning', ['planning', 'planning-reglages']],
  ['missions', ['missions', 'mission', 'mission-form']],
  ['devis', ['devis', 'devis-brouillon', 'devis-dictee', 'devis-apercu', 'devis-signe', 'devis-envoi', 'reglages-devis']],
  ['factures', ['factures', 'facture-brouillon', 'facture-acompte', 'facture-apercu', 'facture-emise', 'facture-avoir', 'facture-paye', 'facture-envoi', 'reglages-factures']],
  ['clients', ['clients', 'client', 'client-fiche', 'client-nouveau']],
  ['catalogue', ['catalogue', 'fiche', 'saisie', 'historique', 'reprendre']],
  ['chiffres', ['recettes', 'recette-ajout', 'declarer', 'seuils']],
  ['analyse', ['analyse']],
  ['comptable', ['comptable']],
  ['frais', ['frais', 'frais-ajout']],
  ['banque', ['banque-import', 'banque-pointer', 'banque-dispo']],
  ['recues', ['recues', 'recue', 'recues-reglage']],
  ['declarations', ['declarations']],
  ['dossiers', ['dossiers', 'dossier', 'dossier-nouveau', 'dossier-piece', 'dossier-envoi', 'listes-pieces']],
  ['signer', ['documents', 'document', 'document-signer', 'document-envoi']],
];

const SECTION_OF = new Map<ScreenName, Section>(
  SECTION_PREFIXES.flatMap(([section, names]) => names.map((n) => [n, section] as const)),
);

export function sectionOf(name: ScreenName): Section | null {
  return SECTION_OF.get(name) ?? null;
}
