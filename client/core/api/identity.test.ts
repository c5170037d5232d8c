import { describe, expect, it } from 'vitest';
import { meSchema } from './identity';

const owner = (organization: Record<string, unknown>) => ({
  role: 'ADMIN',
  user: { id: '0b0e0c1a-1111-4222-8333-444455556666', displayName: 'Léa', email: 'lea@example.fr' },
  organization: {
    id: '0b0e0c1a-aaaa-4bbb-8ccc-ddddeeeeffff',
    name: 'Atelier',
    timeZone: 'Europe/Paris',
    ...organization,
  },
  serverTime: '2026-04-20T08:00:00.000Z',
});

// A value the service may add before this program knows it must not lock the owner out:
// what the screens can do without degrades to its default, the rest is refused.
describe('the identity as read from `me`', () => {
  it.each<[string, Record<string, unknown>, unknown]>([
    ['a known trade pack is kept', { tradePack: 'INTERVENTION' }, 'INTERVENTION'],
    ['no trade pack reads as none', { tradePack: null }, null],
    ['a missing trade pack reads as none', {}, null],
    ['a trade pack this program does not know reads as none', { tradePack: 'BOULANGERIE' }, null],
    ['a trade pack of the wrong type reads as none', { tradePack: 7 }, null],
  ])('%s', (_label, organization, tradePack) => {
    const read = meSchema.safeParse(owner(organization));
    expect(read.success).toBe(true);
    expect(read.data?.organization.tradePack).toBe(tradePack);
  });

  it.each<[string, Record<string, unknown>]>([
    ['an unknown role', { ...owner({}), role: 'COMPTABLE' }],
    ['a user without identifier', { ...owner({}), user: { displayName: 'Léa', email: 'lea@example.fr' } }],
    ['a service time that is not an instant', { ...owner({}), serverTime: 'hier' }],
  ])('refuses %s', (_label, answer) => {
    expect(meSchema.safeParse(answer).success).toBe(false);
  });
});
