// The mission form's values: where they start (a mission, a quote's draft, a slot of the
// planning), what choosing a client fills, and the body sent to the service, which always
// keeps to the rules between its fields (a time needs a date, a duration a time, a last day
// a date and no time).
import {
  formatDuration,
  type Client,
  type JsonObject,
  type Mission,
  type MissionDraft,
  type TeamMember,
} from '../../core';

export const MAX_STEPS = 12;
export const DEFAULT_DURATION = 60;
const DURATIONS = [15, 30, 45, 60, 90, 120, 180, 240, 300, 360, 480];

/** The slot a free range of the planning hands over: its day, its start and its length. */
export type Slot = { date: string; time: string; durationMinutes: number };

export type FormValues = {
  title: string;
  clientId: string | null;
  place: string;
  contactName: string;
  contactPhone: string;
  date: string;
  time: string;
  durationMinutes: number;
  lastDay: string;
  steps: string[];
  instructions: string;
  assignees: string[];
};

export type FormStart = { mission?: Mission | undefined; draft?: MissionDraft | undefined; slot?: Slot | undefined };

/** The slot as the planning sent it, or none when it is not one. */
export function readSlot(value: unknown): Slot | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const { date, time, durationMinutes } = value as Record<string, unknown>;
  if (typeof date !== 'string' || typeof time !== 'string' || typeof durationMinutes !== 'number') return undefined;
  return { date, time, durationMinutes };
}

export function initialValues({ mission, draft, slot }: FormStart): FormValues {
  const from = mission ?? draft;
  const steps = from?.steps ?? [];
  return {
    title: from?.title ?? '',
    clientId: from?.clientId ?? null,
    place: from?.place ?? '',
    contactName: from?.contactName ?? '',
    contactPhone: from?.contactPhone ?? '',
    date: mission?.scheduledOn ?? slot?.date ?? '',
    time: mission?.startTime ?? slot?.time ?? '',
    durationMinutes: mission?.durationMinutes ?? slot?.durationMinutes ?? DEFAULT_DURATION,
    lastDay: mission?.endsOn ?? '',
    steps: steps.length > 0 ? [...steps] : [''],
    instructions: mission?.instructions ?? '',
    assignees: mission?.assignees.map((a) => a.id) ?? [],
  };
}

/** The fixed lengths, and the current one among them when it is another. */
export function durationChoices(current: number): { value: number; label: string }[] {
  const values = DURATIONS.includes(current) ? DURATIONS : [...DURATIONS, current].sort((a, b) => a - b);
  return values.map((value) => ({ value, label: formatDuration(value) }));
}

/** "12 rue Haute, Bât. B, 69003 Lyon": the street lines, then postal code and city. */
export function clientAddress(client: Client): string {
  const join = (parts: (string | null)[], between: string) => parts.filter((p): p is string => !!p).join(between);
  return join(
    [join([client.addressLine1, client.addressLine2], ', '), join([client.postalCode, client.city], ' ')],
    ', ',
  );
}

/** Choosing a client fills only the fields still empty. */
export function withClient(values: FormValues, client: Client | null): FormValues {
  if (!client) return { ...values, clientId: null };
  const empty = (text: string) => text.trim() === '';
  return {
    ...values,
    clientId: client.id,
    place: empty(values.place) ? clientAddress(client) : values.place,
    contactName: empty(values.contactName) ? client.name : values.contactName,
    contactPhone: empty(values.contactPhone) && client.phone ? client.phone : values.contactPhone,
  };
}

/** "Retirer" on the only step empties it: the form always shows one. */
export function withoutStep(steps: readonly string[], index: number): string[] {
  if (steps.length <= 1) return [''];
  return steps.filter((_, i) => i !== index);
}

export type Person = { id: string; name: string };

/**
 * The field workers offered: the active ones of the team. When the team could not be read,
 * the mission's own workers stay offered and ticked, so that saving keeps them.
 */
export function offeredWorkers(team: readonly TeamMember[] | null, mission: Mission | undefined): Person[] {
  if (team === null) return mission?.assignees.map((a) => ({ id: a.id, name: a.name })) ?? [];
  return team
    .filter((m) => m.role === 'FIELD' && m.status === 'ACTIVE')
    .map((m) => ({ id: m.id, name: m.displayName }));
}

/** The clients offered; when they could not be read, the mission's own client stays chosen. */
export function offeredClients(clients: readonly Client[] | null, start: FormStart): Person[] {
  if (clients !== null) return clients.map((c) => ({ id: c.id, name: c.name }));
  const from = start.mission ?? start.draft;
  if (!from?.clientId) return [];
  const name = start.mission?.clientName ?? start.draft?.contactName ?? 'Client';
  return [{ id: from.clientId, name }];
}

const orNull = (text: string): string | null => (text.trim() === '' ? null : text.trim());

/** The MissionInput of the form. */
export function missionBody(values: FormValues, start: FormStart): JsonObject {
  const date = values.date || null;
  const timed = date !== null && values.time !== '';
  const lastDay = date !== null && !timed && values.lastDay !== '' && values.lastDay !== date ? values.lastDay : null;
  return {
    title: values.title.trim(),
    clientId: values.clientId,
    quoteId: start.mission?.quoteId ?? start.draft?.quoteId ?? null,
    place: orNull(values.place),
    contactName: orNull(values.contactName),
    contactPhone: orNull(values.contactPhone),
    scheduledOn: date,
    startTime: timed ? values.time : null,
    durationMinutes: timed ? values.durationMinutes : null,
    endsOn: lastDay,
    steps: values.steps.map((s) => s.trim()).filter((s) => s !== ''),
    instructions: orNull(values.instructions),
    assignees: [...values.assignees],
  };
}
