// What the mission screens show of a mission: its status in words, its buttons, its rows and
// its hours, all by the organisation's word for a mission (a building site, an intervention…).
import {
  formatDate,
  formatDayOfDate,
  formatDuration,
  missionStatusLabel,
  type Mission,
  type MissionStatus,
  type MissionWords,
  type SignedQuote,
} from '../../core';
import type { Tone } from '../../ui';

export type Toned = Tone | 'neutral';

/** The participle's agreement with the mission word: "Terminée" for a mission, "Terminé" for a building site. */
export const agreed = (participle: string, words: MissionWords): string => `${participle}${words.feminine ? 'e' : ''}`;

export const statusLabel = (status: MissionStatus, words: MissionWords): [string, Toned] =>
  missionStatusLabel(status, words);

const MOVES: Record<MissionStatus, readonly MissionStatus[]> = {
  A_FAIRE: ['COMMENCEE', 'TERMINEE', 'ANNULEE'],
  COMMENCEE: ['TERMINEE', 'ANNULEE'],
  TERMINEE: ['COMMENCEE'],
  ANNULEE: ['COMMENCEE', 'A_FAIRE'],
};

export const canMove = (from: MissionStatus, to: MissionStatus): boolean => MOVES[from].includes(to);

export const isOpen = (status: MissionStatus): boolean => status === 'A_FAIRE' || status === 'COMMENCEE';

/** Where "Rouvrir" takes a closed mission: back to started when it ever started. */
export function reopenTarget(mission: Pick<Mission, 'status' | 'startedAt'>): MissionStatus | null {
  if (mission.status === 'TERMINEE') return 'COMMENCEE';
  if (mission.status === 'ANNULEE') return mission.startedAt ? 'COMMENCEE' : 'A_FAIRE';
  return null;
}

/** The invoice is prepared once, from the accepted quote of a finished mission. */
export function canPrepareInvoice(mission: Pick<Mission, 'status' | 'quoteId'>, quote: SignedQuote | null): boolean {
  return (
    mission.status === 'TERMINEE' &&
    mission.quoteId !== null &&
    quote !== null &&
    quote.id === mission.quoteId &&
    quote.status === 'ACCEPTE' &&
    !quote.invoice
  );
}

export type SheetAction =
  | { kind: 'move'; to: MissionStatus; label: string }
  | { kind: 'invoice'; label: string }
  | { kind: 'folder'; label: string }
  | { kind: 'edit'; label: string }
  | { kind: 'cancel'; label: string }
  | { kind: 'list'; label: string };

export type SheetButtons = { primary: SheetAction | null; secondary: SheetAction[] };

/** The buttons of the mission sheet, primary first, then the others in their order. */
export function sheetButtons(mission: Mission, quote: SignedQuote | null, words: MissionWords): SheetButtons {
  const start = { kind: 'move', to: 'COMMENCEE', label: `Marquer ${agreed('commencé', words)}` } as const;
  const finish = { kind: 'move', to: 'TERMINEE', label: `Marquer ${agreed('terminé', words)}` } as const;
  const reopenTo = reopenTarget(mission);
  const reopen: SheetAction | null = reopenTo ? { kind: 'move', to: reopenTo, label: 'Rouvrir' } : null;
  const invoice = canPrepareInvoice(mission, quote);

  let primary: SheetAction | null;
  if (mission.status === 'A_FAIRE') primary = start;
  else if (mission.status === 'COMMENCEE') primary = finish;
  else if (invoice) primary = { kind: 'invoice', label: 'Préparer la facture' };
  else primary = reopen;

  const open = isOpen(mission.status);
  const singular = words.singular.toLowerCase();
  const secondary: SheetAction[] = [];
  if (mission.status === 'A_FAIRE') secondary.push(finish);
  if (invoice && reopen) secondary.push(reopen);
  if (mission.clientId) secondary.push({ kind: 'folder', label: 'Ouvrir un dossier administratif' });
  if (open) secondary.push({ kind: 'edit', label: 'Modifier' });
  if (open) secondary.push({ kind: 'cancel', label: `Annuler ${words.feminine ? 'cette' : 'ce'} ${singular}` });
  secondary.push({ kind: 'list', label: `Retour à ${words.listTitle.toLowerCase()}` });
  return { primary, secondary };
}

export const cancelQuestion = (words: MissionWords): string =>
  `Les salariés ne pourront plus rien y envoyer. Vous pourrez ${words.feminine ? 'la' : 'le'} rouvrir.`;

const lowerFirst = (text: string): string => `${text.charAt(0).toLowerCase()}${text.slice(1)}`;

/** "Horaire" of the sheet: "Mardi 3 · 9 h 30 (1 h 30)", "Lundi 2 → mercredi 4", or none. */
export function scheduleText(
  mission: Pick<Mission, 'scheduledOn' | 'startTime' | 'durationMinutes' | 'endsOn'>,
): string | null {
  const { scheduledOn, startTime, durationMinutes, endsOn } = mission;
  if (!scheduledOn) return null;
  const day = formatDayOfDate(scheduledOn);
  if (startTime) {
    const [hours, minutes] = startTime.split(':');
    const hour = `${Number(hours)} h ${minutes}`;
    return `${day} · ${hour}${durationMinutes !== null ? ` (${formatDuration(durationMinutes)})` : ''}`;
  }
  if (endsOn && endsOn !== scheduledOn) return `${day} → ${lowerFirst(formatDayOfDate(endsOn))}`;
  return null;
}

export const assigneeNames = (mission: Pick<Mission, 'assignees'>): string =>
  mission.assignees.length > 0 ? mission.assignees.map((a) => a.name).join(', ') : "Personne d'assigné";

function reportText(count: number): string {
  if (count === 0) return 'Aucun envoi';
  return count === 1 ? '1 envoi' : `${count} envois`;
}

export type MissionRow = { title: string; status: [string, Toned]; when: string; team: string; toReview: boolean };

/** A row of the mission list. */
export function missionRow(mission: Mission, words: MissionWords): MissionRow {
  const when = [mission.clientName, mission.scheduledOn ? `Prévu le ${formatDate(mission.scheduledOn)}` : null]
    .filter((part): part is string => !!part)
    .join(' · ');
  return {
    title: mission.title,
    status: statusLabel(mission.status, words),
    when: when || 'Sans date',
    team: `${assigneeNames(mission)} · ${reportText(mission.reportCount)}`,
    toReview: mission.toReview,
  };
}

export type ListState = 'OPEN' | 'CLOSED';

export const closedTab = (words: MissionWords): string => (words.feminine ? 'Terminées' : 'Terminés');

export function emptyListText(state: ListState, words: MissionWords): string {
  if (state === 'OPEN') return words.noneRunning;
  const singular = words.singular.toLowerCase();
  return words.feminine ? `Aucune ${singular} terminée.` : `Aucun ${singular} terminé.`;
}

/** The labelled values of the sheet's side panel, those with a value only. */
export function sheetFacts(mission: Mission): [string, string][] {
  const facts: [string, string | null][] = [
    ['Client', mission.clientName],
    ['Devis', mission.quoteNumber],
    ['Lieu', mission.place],
    ['Contact', [mission.contactName, mission.contactPhone].filter((p): p is string => !!p).join(' · ') || null],
    ['Date prévue', mission.scheduledOn ? formatDate(mission.scheduledOn) : 'Sans date'],
    ['Horaire', scheduleText(mission)],
    ['Salariés', assigneeNames(mission)],
  ];
  return facts.filter((f): f is [string, string] => f[1] !== null);
}
