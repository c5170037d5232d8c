import { describe, expect, it } from 'vitest';
import { ApiError } from '../core';
import type { PlacedBlock } from '../sales/pdf';
import { folderOutcomeText, signingFailureText } from './documentText';
import {
  initialEveryPage,
  placeBlock,
  placementHelp,
  placementStatus,
  rechoose,
  removeBlock,
  signingGate,
} from './placement';

const full = (page: number, x = 0.5, y = 0.5): PlacedBlock => ({ page, x, y, size: 'NORMAL', kind: 'COMPLET' });
const initials = (page: number): PlacedBlock => ({ page, x: 0.9, y: 0.94, size: 'PETIT', kind: 'PARAPHE' });
const NORMAL_FULL = { kind: 'COMPLET', size: 'NORMAL' } as const;

describe('placing blocks', () => {
  it('a second block on a page replaces the first, and the list stays sorted by page', () => {
    const blocks = placeBlock([full(3), full(2, 0.1, 0.1)], 2, { x: 0.6, y: 0.7 }, NORMAL_FULL);
    expect(blocks).toEqual([full(2, 0.6, 0.7), full(3)]);
  });

  it('initials on every page go only where no block stands', () => {
    expect(initialEveryPage([full(1)], 3)).toEqual([full(1), initials(2), initials(3)]);
    expect(initialEveryPage([full(2)], 1)).toEqual([initials(1), full(2)]);
  });

  it('a new kind or size changes the block of the shown page only', () => {
    const choice = { kind: 'PARAPHE', size: 'GRAND' } as const;
    expect(rechoose([full(1), full(2)], 2, choice)).toEqual([full(1), { ...full(2), ...choice }]);
    expect(rechoose([full(1)], 2, choice)).toEqual([full(1)]);
  });

  it("removing takes the shown page's block away", () => {
    expect(removeBlock([full(1), full(2)], 1)).toEqual([full(2)]);
  });
});

describe('the lines about the blocks', () => {
  it.each<[string, PlacedBlock[], string]>([
    ['none', [], 'Aucun bloc posé.'],
    ['one', [full(2)], '1 bloc posé (page 2).'],
    ['several', [full(1), initials(2), initials(3)], '3 blocs posés (pages 1, 2, 3).'],
  ])('%s', (_about, blocks, text) => expect(placementStatus(blocks)).toBe(text));

  it('the help tells how to move a block once the shown page has one', () => {
    expect(placementHelp([full(2)], 1)).toBe(
      "Touchez ou cliquez l'endroit où poser votre signature. Vous pouvez la déplacer avant de signer.",
    );
    expect(placementHelp([full(2)], 2)).toBe('Touchez ailleurs pour déplacer le bloc.');
  });
});

describe('what stops a signing on the device', () => {
  it.each<[string, PlacedBlock[], { signature: boolean; stamp: boolean }, ReturnType<typeof signingGate>]>([
    ['no signature image', [initials(1)], { signature: false, stamp: true }, 'SIGNATURE'],
    ['a full block without stamp', [initials(1), full(2)], { signature: true, stamp: false }, 'STAMP'],
    ['initials only, without stamp', [initials(1), initials(2)], { signature: true, stamp: false }, null],
    ['everything there', [full(1)], { signature: true, stamp: true }, null],
  ])('%s', (_about, blocks, images, gate) => expect(signingGate(blocks, images)).toBe(gate));
});

describe('after a signing', () => {
  it.each<[string | null, string]>([
    ['AJOUTE', 'Document signé : la version signée est dans la pièce.'],
    ['PIECE_RETIREE', 'Pièce retirée du dossier : le document signé est dans « Documents signés ».'],
    [
      'FICHIER_REMPLACE',
      'La pièce a changé depuis (refaite ou remplacée) : le document signé est dans « Documents signés ».',
    ],
    ['AUTRE_CHOSE', 'Document signé.'],
    [null, 'Document signé.'],
  ])('the folder outcome %s', (code, text) => expect(folderOutcomeText(code)).toBe(text));

  it.each<[string, ApiError, string]>([
    [
      'no answer',
      new ApiError({ status: 0, code: 'RESEAU' }),
      'Impossible de joindre Pelmar. Vérifiez votre connexion internet.',
    ],
    [
      'a changed document',
      new ApiError({ status: 409, code: 'DOCUMENT_CHANGE' }),
      "Ce document a changé entre-temps (autre fenêtre ?). Rien n'a été signé : vérifiez la dernière version.",
    ],
    [
      'an unknown page',
      new ApiError({ status: 400, code: 'PAGE_INCONNUE' }),
      "Une des pages choisies n'existe pas dans ce document.",
    ],
    [
      'an import code is no signing code',
      new ApiError({ status: 422, code: 'PDF_ILLISIBLE' }),
      "La signature n'a pas pu être posée. Réessayez dans un moment.",
    ],
  ])('a failed signing: %s', (_about, error, text) => expect(signingFailureText(error)).toBe(text));
});
