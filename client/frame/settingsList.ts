// The settings list (`reglages`): its entries, in order, and where each one leads.
import type { MoveOptions } from './navigation';
import type { Screen } from './screens';
import type { Identity } from './identity';

export type SettingsEntry = {
  id: string;
  label: string;
  open: (me: Identity) => { screen: Screen; options: MoveOptions };
};

const plain = (screen: Screen, settingsReturn?: string[]) => ({
  screen,
  options: settingsReturn ? { settingsReturn } : {},
});

export const SETTINGS_ENTRIES: readonly SettingsEntry[] = [
  {
    id: 'entreprise',
    label: 'Mon entreprise',
    open: (me) => plain({ name: 'parcours', me, only: 'IDENTITY', then: { name: 'reglages' }, stored: true }),
  },
  {
    id: 'taux',
    label: 'Taux et cotisations',
    open: (me) => plain({ name: 'parcours', me, only: 'TAXES', then: { name: 'reglages' }, stored: true }),
  },
  {
    id: 'signature',
    label: 'Ma signature et mon tampon',
    open: (me) => plain({ name: 'parcours', me, only: 'SIGNATURE', then: { name: 'reglages' } }),
  },
  { id: 'devis', label: 'Réglages des devis', open: () => plain({ name: 'reglages-devis' }, ['devis']) },
  {
    id: 'factures',
    label: 'Réglages des factures',
    open: () => plain({ name: 'reglages-factures', back: { name: 'factures' } }, ['factures']),
  },
  { id: 'planning', label: 'Réglages du planning', open: () => plain({ name: 'planning-reglages' }, ['planning']) },
  { id: 'recues', label: 'Factures électroniques', open: () => plain({ name: 'recues-reglage' }, ['recues']) },
  { id: 'pieces', label: 'Listes de pièces', open: () => plain({ name: 'listes-pieces', back: { name: 'reglages' } }) },
  { id: 'lien-demande', label: 'Lien de demande', open: () => plain({ name: 'lien-demande' }, ['demandes']) },
  {
    id: 'adresse-transfert',
    label: 'Adresse de transfert',
    open: () => plain({ name: 'adresse-transfert' }, ['demandes']),
  },
];

/** Screens after which the frame re-reads the identity, onboarding and e-invoicing state. */
export const SETTINGS_SCREENS: ReadonlySet<string> = new Set([
  'parcours',
  'recues-reglage',
  'reglages-devis',
  'reglages-factures',
  'planning-reglages',
  'lien-demande',
  'adresse-transfert',
  'listes-pieces',
]);
