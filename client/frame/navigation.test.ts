import { describe, expect, it } from 'vitest';
import { go, replace, startNavigation, type MoveOptions, type Navigation } from './navigation';
import { SETTINGS_ENTRIES } from './settingsList';
import { owner as me } from './testing/identities';
import type { Invoice } from '../core';
import type { Screen } from './screens';

const client: Screen = { name: 'client', id: 'c1' };
const search: Screen = { name: 'recherche', q: 'dupont' };

type Step = [Screen, MoveOptions?];
// Each case walks moves from the start and names the screen shown at the end.
const cases: { title: string; steps: Step[]; shown: string }[] = [
  { title: 'a plain move shows the record', steps: [[{ name: 'devis' }]], shown: 'devis' },
  {
    title: 'invoice settings opened from the list come back to the list',
    steps: [
      [{ name: 'reglages' }],
      [{ name: 'reglages-factures', back: { name: 'factures' } }, { settingsReturn: ['factures'] }],
      [{ name: 'factures' }],
    ],
    shown: 'reglages',
  },
  {
    title: 'the settings return is used once',
    steps: [[{ name: 'reglages-devis' }, { settingsReturn: ['devis'] }], [{ name: 'devis' }], [{ name: 'devis' }]],
    shown: 'devis',
  },
  {
    title: 'going home clears the settings return',
    steps: [
      [{ name: 'reglages-devis' }, { settingsReturn: ['devis'] }],
      [{ name: 'accueil' } as Screen],
      [{ name: 'devis' }],
    ],
    shown: 'devis',
  },
  {
    title: 'a sidebar choice clears the settings return',
    steps: [
      [{ name: 'planning-reglages' }, { settingsReturn: ['planning'] }],
      [{ name: 'planning' }, { clearReturns: true }],
    ],
    shown: 'planning',
  },
  {
    title: 'a quote opened from a client page comes back to that client',
    steps: [[client], [{ name: 'devis-apercu', id: 'q1' }, { returnScreen: client }], [{ name: 'devis' }]],
    shown: 'client',
  },
  {
    title: 'the return screen replaces every list screen',
    steps: [[search], [{ name: 'dossier', id: 'f1' }, { returnScreen: search }], [{ name: 'dossiers' }]],
    shown: 'recherche',
  },
  {
    title: 'a non-list screen keeps the return screen for later',
    steps: [
      [{ name: 'facture-apercu', id: 'i1' }, { returnScreen: client }],
      [{ name: 'facture-emise', invoice: {} as Invoice }],
      [{ name: 'factures' }],
    ],
    shown: 'client',
  },
  {
    title: 'moving to demandes clears the return screen',
    steps: [[{ name: 'mission', id: 'm1' }, { returnScreen: client }], [{ name: 'demandes' }], [{ name: 'missions' }]],
    shown: 'missions',
  },
  {
    title: 'a sidebar choice clears the return screen',
    steps: [
      [{ name: 'mission', id: 'm1' }, { returnScreen: client }],
      [{ name: 'missions' }, { clearReturns: true }],
    ],
    shown: 'missions',
  },
];

describe('go', () => {
  it.each(cases)('$title', ({ steps, shown }) => {
    const end = steps.reduce<Navigation>((nav, [screen, options]) => go(nav, screen, options), startNavigation());
    expect(end.screen.name).toBe(shown);
    expect(end.generation).toBe(steps.length);
  });

  it('a replacement keeps the generation and applies no return rule', () => {
    const nav = go(
      startNavigation(),
      { name: 'reglages-factures', back: { name: 'factures' } },
      { settingsReturn: ['factures'] },
    );
    const next = replace(nav, () => ({ name: 'factures' }));
    expect(next.screen.name).toBe('factures');
    expect(next.generation).toBe(nav.generation);
  });

  it('every settings entry with a return set comes back to reglages from its section', () => {
    for (const entry of SETTINGS_ENTRIES) {
      const { screen, options } = entry.open(me);
      const opened = go(go(startNavigation(), { name: 'reglages' }), screen, options);
      for (const section of options.settingsReturn ?? []) {
        const back = go(opened, section === 'factures' ? { name: 'factures' } : ({ name: section } as Screen));
        expect(back.screen.name, entry.id).toBe('reglages');
      }
    }
  });
});
