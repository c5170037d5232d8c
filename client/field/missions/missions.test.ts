import { describe, expect, it } from 'vitest';
import {
  missionWords,
  type Client,
  type Mission,
  type MissionStatus,
  type SignedQuote,
  type TeamMember,
} from '../../core';
import table from '../../../contracts/mission_input.json';
import {
  durationChoices,
  initialValues,
  missionBody,
  offeredClients,
  offeredWorkers,
  withClient,
  withoutStep,
  type FormValues,
} from './missionForm';
import { emptyListText, missionRow, scheduleText, sheetButtons, statusLabel } from './missionView';

const mission = (over: Partial<Mission> = {}): Mission => ({
  id: 'm1',
  title: 'Pose de parquet',
  status: 'A_FAIRE',
  clientId: null,
  clientName: null,
  quoteId: null,
  quoteNumber: null,
  place: null,
  contactName: null,
  contactPhone: null,
  scheduledOn: null,
  startsAt: null,
  startTime: null,
  durationMinutes: null,
  endsOn: null,
  steps: [],
  instructions: null,
  startedAt: null,
  closedAt: null,
  createdAt: '2027-01-01T08:00:00.000Z',
  updatedAt: '2027-01-01T08:00:00.000Z',
  assignees: [],
  reportCount: 0,
  toReview: false,
  ...over,
});

const quote = (over: Partial<SignedQuote>): SignedQuote =>
  ({ id: 'q1', status: 'ACCEPTE', invoice: null, ...over }) as SignedQuote;

const feminine = missionWords(null);
const masculine = missionWords('CHANTIER');

describe('mission sheet buttons', () => {
  type Row = [string, MissionStatus, Partial<Mission>, SignedQuote | null, typeof feminine, string | null, string[]];
  const back = (w: typeof feminine) => `Retour à ${w.listTitle.toLowerCase()}`;
  const rows: Row[] = [
    [
      'to do',
      'A_FAIRE',
      {},
      null,
      feminine,
      'Marquer commencée',
      ['Marquer terminée', 'Modifier', 'Annuler cette mission', back(feminine)],
    ],
    [
      'to do, a building site',
      'A_FAIRE',
      {},
      null,
      masculine,
      'Marquer commencé',
      ['Marquer terminé', 'Modifier', 'Annuler ce chantier', back(masculine)],
    ],
    [
      'started, with a client',
      'COMMENCEE',
      { clientId: 'c1' },
      null,
      feminine,
      'Marquer terminée',
      ['Ouvrir un dossier administratif', 'Modifier', 'Annuler cette mission', back(feminine)],
    ],
    [
      'finished, accepted quote without invoice',
      'TERMINEE',
      { quoteId: 'q1' },
      quote({}),
      feminine,
      'Préparer la facture',
      ['Rouvrir', back(feminine)],
    ],
    [
      'finished, quote already invoiced',
      'TERMINEE',
      { quoteId: 'q1' },
      quote({ invoice: { id: 'f1', number: null } }),
      feminine,
      'Rouvrir',
      [back(feminine)],
    ],
    [
      'finished, quote not accepted',
      'TERMINEE',
      { quoteId: 'q1' },
      quote({ status: 'SIGNE' }),
      feminine,
      'Rouvrir',
      [back(feminine)],
    ],
    ['finished, no quote', 'TERMINEE', {}, null, masculine, 'Rouvrir', [back(masculine)]],
    [
      'cancelled, an accepted quote does not count',
      'ANNULEE',
      { quoteId: 'q1' },
      quote({}),
      feminine,
      'Rouvrir',
      [back(feminine)],
    ],
  ];
  it.each(rows)('%s', (_name, status, over, q, words, primary, secondary) => {
    const buttons = sheetButtons(mission({ status, ...over }), q, words);
    expect(buttons.primary?.label ?? null).toBe(primary);
    expect(buttons.secondary.map((b) => b.label)).toEqual(secondary);
  });

  it.each([
    ['TERMINEE', null, 'COMMENCEE'],
    ['ANNULEE', '2027-01-02T08:00:00.000Z', 'COMMENCEE'],
    ['ANNULEE', null, 'A_FAIRE'],
  ] as const)('reopens %s (started %s) to %s', (status, startedAt, to) => {
    const { primary } = sheetButtons(mission({ status, startedAt }), null, feminine);
    expect(primary).toEqual({ kind: 'move', to, label: 'Rouvrir' });
  });

  it('labels statuses by the gender of the word', () => {
    expect(statusLabel('TERMINEE', missionWords('INTERVENTION'))).toEqual(['Terminée', 'ok']);
    expect(statusLabel('TERMINEE', masculine)).toEqual(['Terminé', 'ok']);
    expect(statusLabel('COMMENCEE', masculine)).toEqual(['Commencé', 'pending']);
  });
});

describe('mission hours and rows', () => {
  it.each([
    [{}, null],
    [{ scheduledOn: '2027-03-02', startTime: '09:30', durationMinutes: 90 }, 'Mardi 2 · 9 h 30 (1 h 30)'],
    [{ scheduledOn: '2027-03-01', startTime: '14:05' }, 'Lundi 1er · 14 h 05'],
    [{ scheduledOn: '2027-03-01', endsOn: '2027-03-03' }, 'Lundi 1er → mercredi 3'],
    [{ scheduledOn: '2027-03-01', endsOn: '2027-03-01' }, null],
    [{ scheduledOn: '2027-03-01' }, null],
  ] as [Partial<Mission>, string | null][])('"Horaire" of %j is %s', (over, text) => {
    expect(scheduleText(mission(over))).toBe(text);
  });

  it('writes the lines of a row', () => {
    const row = missionRow(
      mission({
        clientName: 'Mme Roux',
        scheduledOn: '2027-03-02',
        assignees: [
          { id: 'u1', name: 'Louis' },
          { id: 'u2', name: 'Inès' },
        ],
        reportCount: 3,
        toReview: true,
      }),
      feminine,
    );
    expect(row).toMatchObject({
      when: 'Mme Roux · Prévu le 02/03/2027',
      team: 'Louis, Inès · 3 envois',
      toReview: true,
    });
    expect(missionRow(mission({ reportCount: 1 }), feminine)).toMatchObject({
      when: 'Sans date',
      team: "Personne d'assigné · 1 envoi",
    });
    expect(missionRow(mission(), feminine).team).toBe("Personne d'assigné · Aucun envoi");
  });

  it.each([
    ['OPEN', feminine, 'Aucune mission en cours.'],
    ['CLOSED', feminine, 'Aucune mission terminée.'],
    ['CLOSED', masculine, 'Aucun chantier terminé.'],
  ] as const)('empty %s list reads %s', (state, words, text) => {
    expect(emptyListText(state, words)).toBe(text);
  });
});

const client = (over: Partial<Client> = {}): Client => ({
  id: 'c1',
  name: 'Mme Roux',
  email: null,
  phone: '06 12 34 56 78',
  addressLine1: '12 rue Haute',
  addressLine2: 'Bât. B',
  postalCode: '69003',
  city: 'Lyon',
  kind: null,
  siren: null,
  country: 'FR',
  archived: false,
  anonymizedAt: null,
  ...over,
});

describe('mission form', () => {
  const values = (over: Partial<FormValues>): FormValues => ({ ...initialValues({}), title: 'Pose', ...over });

  it('starts from the mission, else the draft, else the slot, else one hour', () => {
    const draft = {
      title: 'Du devis',
      clientId: 'c1',
      quoteId: 'q1',
      place: null,
      contactName: null,
      contactPhone: null,
      steps: ['Poser'],
    };
    const slot = { date: '2027-03-02', time: '14:00', durationMinutes: 90 };
    expect(initialValues({ draft, slot })).toMatchObject({
      title: 'Du devis',
      date: '2027-03-02',
      time: '14:00',
      durationMinutes: 90,
      steps: ['Poser'],
    });
    expect(initialValues({ mission: mission({ scheduledOn: '2027-04-01', startTime: '08:00' }), slot })).toMatchObject({
      title: 'Pose de parquet',
      date: '2027-04-01',
      time: '08:00',
      durationMinutes: 90,
      steps: [''],
    });
    expect(initialValues({}).durationMinutes).toBe(60);
  });

  it('offers the fixed durations and the current one in order', () => {
    expect(durationChoices(60).map((c) => c.value)).toEqual([15, 30, 45, 60, 90, 120, 180, 240, 300, 360, 480]);
    const odd = durationChoices(75);
    expect(odd.slice(3, 6)).toEqual([
      { value: 60, label: '1 h' },
      { value: 75, label: '1 h 15' },
      { value: 90, label: '1 h 30' },
    ]);
  });

  it('fills only the empty fields from the chosen client', () => {
    expect(withClient(values({}), client())).toMatchObject({
      clientId: 'c1',
      place: '12 rue Haute, Bât. B, 69003 Lyon',
      contactName: 'Mme Roux',
      contactPhone: '06 12 34 56 78',
    });
    const typed = withClient(
      values({ place: 'Chez la voisine', contactName: 'M. Roux', contactPhone: '' }),
      client({ phone: null, addressLine2: null }),
    );
    expect(typed).toMatchObject({ place: 'Chez la voisine', contactName: 'M. Roux', contactPhone: '' });
    expect(withClient(values({}), client({ addressLine2: null, postalCode: null })).place).toBe('12 rue Haute, Lyon');
  });

  it('empties the only step instead of removing it', () => {
    expect(withoutStep(['Poser'], 0)).toEqual(['']);
    expect(withoutStep(['Déposer', 'Poser'], 0)).toEqual(['Poser']);
  });

  it.each([
    [
      'date, time and last day: no last day',
      { date: '2027-03-01', time: '09:00', lastDay: '2027-03-03' },
      { scheduledOn: '2027-03-01', startTime: '09:00', durationMinutes: 60, endsOn: null },
    ],
    [
      'no time, last day on the date: no last day',
      { date: '2027-03-01', lastDay: '2027-03-01' },
      { scheduledOn: '2027-03-01', startTime: null, durationMinutes: null, endsOn: null },
    ],
    [
      'no time, a later last day',
      { date: '2027-03-01', lastDay: '2027-03-03' },
      { startTime: null, durationMinutes: null, endsOn: '2027-03-03' },
    ],
    [
      'no date: no time, duration nor last day',
      { time: '09:00', lastDay: '2027-03-03' },
      { scheduledOn: null, startTime: null, durationMinutes: null, endsOn: null },
    ],
    [
      'a time off the quarter-hour grid',
      { date: '2027-03-01', time: '09:05', durationMinutes: 45 },
      { startTime: '09:05', durationMinutes: 45 },
    ],
    ['the single empty step', { steps: ['  '] }, { steps: [] }],
  ] as [string, Partial<FormValues>, object][])('body: %s', (_name, over, expected) => {
    expect(missionBody(values(over), {})).toMatchObject(expected);
  });

  it('keeps the quote of the mission, else of the draft', () => {
    const draft = {
      title: 'T',
      clientId: null,
      quoteId: 'q2',
      place: null,
      contactName: null,
      contactPhone: null,
      steps: [],
    };
    expect(missionBody(values({}), { draft }).quoteId).toBe('q2');
    expect(missionBody(values({}), { mission: mission({ quoteId: 'q1' }), draft }).quoteId).toBe('q1');
  });

  it('keeps the workers and the client of a mission whose team or clients could not be read', () => {
    const edited = mission({ clientId: 'c1', clientName: 'Mme Roux', assignees: [{ id: 'u1', name: 'Louis' }] });
    expect(offeredWorkers(null, edited)).toEqual([{ id: 'u1', name: 'Louis' }]);
    expect(offeredClients(null, { mission: edited })).toEqual([{ id: 'c1', name: 'Mme Roux' }]);
    const team: TeamMember[] = [
      { id: 'u0', displayName: 'Moi', role: 'ADMIN', status: 'ACTIVE', hasActiveSession: true },
      { id: 'u1', displayName: 'Louis', role: 'FIELD', status: 'ACTIVE', hasActiveSession: false },
      { id: 'u2', displayName: 'Paul', role: 'FIELD', status: 'DISABLED', hasActiveSession: false },
    ];
    expect(offeredWorkers(team, edited)).toEqual([{ id: 'u1', name: 'Louis' }]);
    expect(missionBody(initialValues({ mission: edited }), { mission: edited })).toMatchObject({
      clientId: 'c1',
      assignees: ['u1'],
    });
  });
});

// The shared cases of the body: what the form builds from the same entries is what the
// service reads, and the form never builds a body the rules between fields refuse.
type Case = {
  name: string;
  body: Record<string, unknown>;
  value?: Record<string, unknown>;
  issues?: { path: string; message: string }[];
};

describe('mission body against the shared cases', () => {
  const entries = (body: Record<string, unknown>): FormValues => {
    const text = (key: string) => (typeof body[key] === 'string' ? (body[key] as string) : '');
    return {
      title: text('title'),
      clientId: typeof body.clientId === 'string' ? body.clientId : null,
      place: text('place').replace(/\r\n?/g, '\n'),
      contactName: text('contactName'),
      contactPhone: text('contactPhone'),
      date: text('scheduledOn'),
      time: text('startTime'),
      durationMinutes: typeof body.durationMinutes === 'number' ? body.durationMinutes : 60,
      lastDay: text('endsOn'),
      steps: Array.isArray(body.steps) ? (body.steps as string[]) : [''],
      instructions: text('instructions').replace(/\r\n?/g, '\n'),
      assignees: Array.isArray(body.assignees) ? (body.assignees as string[]) : [],
    };
  };
  const cases = (table as { cases: Case[] }).cases;
  const cross = ['heure sans date', 'durée sans heure', 'dernier jour sans date', 'dernier jour avec une heure'];

  it.each(cases.filter((c) => c.value && !c.name.startsWith('ids')).map((c) => [c.name, c] as const))(
    'builds what the service reads: %s',
    (_name, c) => {
      const built = missionBody(entries(c.body), {});
      for (const [key, value] of Object.entries(c.value ?? {})) expect(built[key], key).toEqual(value);
    },
  );

  it.each(cases.filter((c) => c.issues?.some((i) => cross.includes(i.message))).map((c) => [c.name, c] as const))(
    'never breaks a rule between fields: %s',
    (_name, c) => {
      const built = missionBody(entries(c.body), {});
      if (built.startTime !== null) expect(built.scheduledOn).not.toBeNull();
      if (built.durationMinutes !== null) expect(built.startTime).not.toBeNull();
      if (built.endsOn !== null) {
        expect(built.scheduledOn).not.toBeNull();
        expect(built.startTime).toBeNull();
      }
    },
  );
});
