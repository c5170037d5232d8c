import { describe, expect, it } from 'vitest';
import { looksLikeAddress, normaliseSenders } from './senders';

describe('allowed senders', () => {
  it.each([
    [['  Pro@Atelier.FR ', 'pro@atelier.fr', ''], { ok: true, senders: ['pro@atelier.fr'] }],
    [['', '', ''], { ok: true, senders: [] }],
    [['a@b.fr', 'c@d.fr', 'E@F.FR'], { ok: true, senders: ['a@b.fr', 'c@d.fr', 'e@f.fr'] }],
    [['a@b.fr', 'pas une adresse', ''], { ok: false }],
  ])('%o', (inputs, expected) => expect(normaliseSenders(inputs)).toEqual(expected));

  it.each([
    ['a@b.c', true],
    ['a@b', false],
    ['@b.fr', false],
    ['a@@b.fr', false],
    ['a@.fr', false],
    ['a@b.', false],
    ['a b@c.fr', false],
  ])('%s', (text, ok) => expect(looksLikeAddress(text)).toBe(ok));
});
