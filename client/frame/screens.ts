// The navigation records: the current screen is one of these, held in memory (no
// address-bar routing). `name` selects the screen; the other fields are its parameters.
//
// Each feature area declares the records of its own screens by adding them to
// `ScreenRecords` (declaration merging, in the area's `screens.ts`), and registers them in
// its door; the frame declares only its own screens here. `Screen` is the union of all.
import type { AiBudget, DeclarationView, HomeAnswer, OnboardingState, ReportsState, ThresholdsReport } from '../core';
import type { Action } from './actions/actionContract';
import type { Identity } from './identity';

/** The record of a screen that takes no parameter. */
export type NoFields = Record<never, never>;

/**
 * The micro-enterprise profile the frame keeps and the money screens read: null for a
 * business that is not a micro-enterprise. The company setup derives it from its answers.
 */
export type MicroProfile = {
  chargesVat: boolean;
  mixed: boolean;
  sellsGoods: boolean;
  vatRates: number[];
};

/**
 * A micro-enterprise's part of the home: its profile and, when its answers hold a declaration
 * rhythm, the declaration view and the thresholds behind the URSSAF and VAT-threshold points.
 * Both answers are shown by the home points, which read them on arrival.
 */
export type MicroHome = {
  profile: MicroProfile;
  declaration: DeclarationView | null;
  thresholds: ThresholdsReport | null;
  today: string;
};

/** Refused electronic invoices gathered by the home loading. */
export type RefusedInvoices = { labels: string[]; firstId: string | null; ids: string[] };

/** What the home loading gathered; every part after the identity may be missing. */
export type HomeFields = {
  me: Identity;
  onboarding: OnboardingState | null;
  actionsToApprove: number;
  budget: AiBudget | null;
  micro: MicroHome | null;
  toMatch: number;
  toReview: number;
  newRequests: number;
  refused: RefusedInvoices | null;
  missingEmail: { count: number; firstClientId: string } | null;
  reports: ReportsState | null;
  home: HomeAnswer | null;
  offlineSince?: number;
};

/** Every screen's fields by name; the feature areas add theirs. */
export interface ScreenRecords {
  chargement: NoFields;
  connexion: { email?: string; codeSent?: boolean };
  inscription: NoFields;
  'code-acces': NoFields;
  deconnexion: { pending: number; back: Screen };
  accueil: HomeFields;
  'mes-points': { from: HomeRecord };
  'a-effacer': NoFields;
  actions: NoFields;
  verifier: { id: string };
  ajuster: { action: Action };
  equipe: { me: Identity };
  recherche: { q: string };
  reglages: NoFields;
}

export type ScreenName = keyof ScreenRecords & string;
export type ScreenOf<N extends ScreenName> = { name: N } & ScreenRecords[N];
export type Screen = { [N in ScreenName]: ScreenOf<N> }[ScreenName];
export type HomeRecord = ScreenOf<'accueil'>;

/** Sidebar sections: which entry shows as current, from the screen name alone. */
export type Section =
  | 'accueil'
  | 'equipe'
  | 'reglages'
  | 'demandes'
  | 'planning'
  | 'missions'
  | 'devis'
  | 'factures'
  | 'clients'
  | 'catalogue'
  | 'chiffres'
  | 'analyse'
  | 'comptable'
  | 'frais'
  | 'banque'
  | 'recues'
  | 'declarations'
  | 'dossiers'
  | 'signer';
