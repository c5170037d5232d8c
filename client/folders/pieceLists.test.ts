import { describe, expect, it } from 'vitest';
import { checkedList, examplesFor, NEW_PIECE } from './pieceLists';

describe('piece lists', () => {
  it.each([
    ['DOSSIER', ['Ouverture de dossier client']],
    ['CHANTIER', ['Aide aux travaux de rénovation']],
    [null, ['Aide aux travaux de rénovation', 'Intervention chez un particulier']],
  ])('the examples of the pack %s', (pack, names) => expect(examplesFor(pack).map((e) => e.name)).toEqual(names));

  it('leaves blank pieces out and trims what it sends', () => {
    const draft = {
      name: '  Travaux ',
      items: [{ ...NEW_PIECE, label: ' Photo ', instructions: ' De jour. ' }, NEW_PIECE],
      catalogItemIds: [],
    };
    expect(checkedList(draft)).toEqual({
      name: 'Travaux',
      items: [{ ...NEW_PIECE, label: 'Photo', instructions: 'De jour.' }],
      catalogItemIds: [],
    });
  });

  it.each([
    ['no name', { name: ' ', items: [{ ...NEW_PIECE, label: 'Photo' }], catalogItemIds: [] }],
    ['no piece', { name: 'Travaux', items: [NEW_PIECE], catalogItemIds: [] }],
    [
      'a label past 80 characters',
      { name: 'Travaux', items: [{ ...NEW_PIECE, label: 'x'.repeat(81) }], catalogItemIds: [] },
    ],
    ['a line break in a label', { name: 'Travaux', items: [{ ...NEW_PIECE, label: 'a\nb' }], catalogItemIds: [] }],
  ])('refuses %s', (_, draft) => expect(checkedList(draft)).toBeNull());
});
