// What the team screen shows for each member: pure, from the `team` answer.
import type { TeamMember } from './teamContract';
import type { Tone } from '../../ui';

export type WorkerRow = { id: string; name: string; state: string; tone: Tone | 'muted'; canAct: boolean };

/** Field workers only, in the order received (the owner is never listed). */
export function workerRows(team: readonly TeamMember[]): WorkerRow[] {
  return team
    .filter((m) => m.role === 'FIELD')
    .map((m) => {
      if (m.status === 'DISABLED')
        return { id: m.id, name: m.displayName, state: '· accès coupé', tone: 'muted', canAct: false };
      return {
        id: m.id,
        name: m.displayName,
        state: m.hasActiveSession ? '· connecté' : '· en attente du code',
        tone: 'ok',
        canAct: true,
      };
    });
}

export function codeCardText(name: string): string {
  return `Donnez ce code à ${name}. Il marche une seule fois, pendant 24 heures.`;
}

export function cutConfirmText(name: string): string {
  return `${name} ne pourra plus se connecter. Confirmer ?`;
}
