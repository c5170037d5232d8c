import { describe, expect, it } from 'vitest';
import { codeCardText, cutConfirmText, workerRows } from './teamView';
import type { TeamMember } from './teamContract';

const member = (over: Partial<TeamMember>): TeamMember => ({
  id: 'x',
  displayName: 'Paul',
  role: 'FIELD',
  status: 'ACTIVE',
  hasActiveSession: false,
  ...over,
});

describe('team rows', () => {
  it('lists field workers in order, never the owner, with their state', () => {
    const rows = workerRows([
      member({ id: 'o', displayName: 'Léa', role: 'ADMIN', hasActiveSession: true }),
      member({ id: 'a', displayName: 'Paul' }),
      member({ id: 'b', displayName: 'Inès', hasActiveSession: true }),
      member({ id: 'c', displayName: 'Marc', status: 'DISABLED', hasActiveSession: true }),
    ]);
    expect(rows.map((r) => [r.name, r.state, r.tone, r.canAct])).toEqual([
      ['Paul', '· en attente du code', 'ok', true],
      ['Inès', '· connecté', 'ok', true],
      ['Marc', '· accès coupé', 'muted', false],
    ]);
  });

  it('names the worker in the code card and the confirmation', () => {
    expect(codeCardText('Paul')).toBe('Donnez ce code à Paul. Il marche une seule fois, pendant 24 heures.');
    expect(cutConfirmText('Paul')).toBe('Paul ne pourra plus se connecter. Confirmer ?');
  });
});
