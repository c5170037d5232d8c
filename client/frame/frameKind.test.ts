import { describe, expect, it } from 'vitest';
import { frameKind, type FrameKind, type Layout } from './frameKind';
import type { Role } from './identity';
import type { Screen } from './screens';

import { owner as me } from './testing/identities';
const home = { name: 'devis' } as Screen;

const cases: [string, Layout, boolean, Role | null, Screen, FrameKind][] = [
  ['owner on a wide desktop', 'desktop', true, 'ADMIN', home, 'shell'],
  ['narrow desktop window', 'desktop', false, 'ADMIN', home, 'column'],
  ['mobile layout, even wide', 'mobile', true, 'ADMIN', home, 'column'],
  ['field worker never gets the shell', 'desktop', true, 'FIELD', home, 'column'],
  ['field screen', 'desktop', true, 'ADMIN', { name: 'terrain', me, autoOpen: true }, 'column'],
  ['sign-in', 'desktop', true, null, { name: 'connexion' }, 'entry'],
  ['sign-in with a stale identity', 'desktop', true, 'ADMIN', { name: 'connexion' }, 'entry'],
  ['pairing, narrow', 'desktop', false, null, { name: 'code-acces' }, 'entry'],
  ['sign-up on mobile', 'mobile', false, null, { name: 'inscription' }, 'entry'],
  ['full onboarding journey', 'desktop', true, 'ADMIN', { name: 'parcours', me }, 'entry'],
  [
    'one onboarding step stays in the shell',
    'desktop',
    true,
    'ADMIN',
    { name: 'parcours', me, only: 'TAXES' },
    'shell',
  ],
  ['one onboarding step, narrow', 'desktop', false, 'ADMIN', { name: 'parcours', me, only: 'TAXES' }, 'column'],
  ['busy start-up page', 'desktop', true, 'ADMIN', { name: 'chargement' }, 'column'],
];

describe('frameKind', () => {
  it.each(cases)('%s', (_title, layout, wide, role, screen, kind) => {
    expect(frameKind({ layout, wide, role, screen })).toBe(kind);
  });
});
