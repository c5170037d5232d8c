import { describe, expect, it } from 'vitest';
import type { Folder } from '../core';
import { backOf as backIn, type Screen } from '../frame';
import { go, startNavigation } from '../frame/navigation';
import { owner, worker as me } from '../frame/testing/identities';
import { program } from './program';

// Where each screen's own back control leads, as the areas registered it.
const backOf = (screen: Screen) => backIn(program.screens, screen);
const SCREEN_NAMES = Object.keys(program.screens) as Screen['name'][];

describe('back controls', () => {
  it.each<[Screen, ReturnType<typeof backOf>]>([
    [{ name: 'inscription' }, { name: 'connexion' }],
    [{ name: 'equipe', me: owner }, 'home'],
    [
      { name: 'terrain-mission', me, id: 'm' },
      { name: 'terrain', me, autoOpen: false },
    ],
    [{ name: 'reglages-factures', back: { name: 'factures' } }, { name: 'factures' }],
    [{ name: 'reglages-devis' }, { name: 'devis' }],
    [
      { name: 'reglages-devis', back: { name: 'devis-apercu', id: 'q' } },
      { name: 'devis-apercu', id: 'q' },
    ],
    [{ name: 'declarations', back: 'accueil' }, 'home'],
    [{ name: 'declarations', back: 'recues' }, { name: 'recues-reglage' }],
    [
      { name: 'document-signer', id: null, base: 'latest', fromFolder: 'f' },
      { name: 'dossier', id: 'f' },
    ],
    [
      { name: 'document-signer', id: 'd', base: 'latest' },
      { name: 'document', id: 'd' },
    ],
    [{ name: 'document-signer', id: null, base: 'latest' }, 'home'],
    [
      { name: 'dossier-piece', folder: { id: 'f' } as Folder, pieceId: 'p' },
      { name: 'dossier', id: 'f' },
    ],
    [{ name: 'accueil' } as Screen, null],
  ])('%o', (screen, back) => {
    expect(backOf(screen)).toEqual(back);
  });

  it('the invoice settings opened from the settings list come back to it', () => {
    const opened = go(
      go(startNavigation(), { name: 'reglages' }),
      { name: 'reglages-factures', back: { name: 'factures' } },
      { settingsReturn: ['factures'] },
    );
    const back = backOf(opened.screen);
    expect(back).not.toBe('home');
    expect(go(opened, back as Screen).screen.name).toBe('reglages');
  });

  it('gives every screen an answer', () => {
    for (const name of SCREEN_NAMES)
      expect(() =>
        backOf({ name, back: { name: 'accueil' }, me, action: { id: 'a' }, folder: {}, doc: {} } as unknown as Screen),
      ).not.toThrow();
  });
});
