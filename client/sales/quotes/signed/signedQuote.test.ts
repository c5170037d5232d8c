import { describe, expect, it } from 'vitest';
import {
  acceptanceLines,
  expiredAcceptQuestion,
  signedQuoteButtons,
  signedQuoteState,
  type Deposit,
  type SignedQuote,
} from './signedQuote';

const base = {
  id: 'b3c1f1aa-0000-4000-8000-000000000001',
  number: 'D-2026-0007',
  status: 'SIGNE',
  displayState: 'EN_ATTENTE',
  client: null,
  site: null,
  note: null,
  validityDays: 30,
  depositBp: null,
  lines: [],
  chargesVat: true,
  vatKnown: true,
  byRate: [],
  totalHtCents: 0,
  totalVatCents: 0,
  totalTtcCents: 0,
  depositCents: null,
  signedAt: '2026-01-01T09:00:00.000Z',
  validUntil: '2026-01-31',
  signBlockers: [],
  updatedAt: '2026-01-01T09:00:00.000Z',
  editedAt: '2026-01-01T09:00:00.000Z',
  localDraftId: null,
  invoice: null,
  deposits: [],
  lastEmail: null,
} as SignedQuote;

const deposit = (state: Deposit['state']): Deposit => ({
  id: 'd1',
  number: 'F-2026-0001',
  totalTtcCents: 37037,
  state,
});
const idle = { sending: false, accepting: false, mayDownload: true, missionLabel: 'Créer le chantier' };

describe('buttons of a signed quote', () => {
  const cases: {
    name: string;
    quote: Partial<SignedQuote>;
    situation?: Partial<typeof idle>;
    primary: string | null;
    others: string[];
  }[] = [
    {
      name: 'signed, waiting for the client',
      quote: {},
      primary: 'Envoyer au client',
      others: ['Télécharger le PDF', 'Le client a accepté', 'Le client a refusé', 'Corriger ce devis'],
    },
    {
      name: 'signed, being sent, acceptance pending',
      quote: {},
      situation: { sending: true, accepting: true, mayDownload: false },
      primary: null,
      others: [],
    },
    {
      name: 'accepted with a 30 % deposit and no deposit yet',
      quote: { status: 'ACCEPTE', displayState: 'ACCEPTE', depositBp: 3000 },
      primary: "Demander l'acompte de 30 %",
      others: ['Facturer ce devis', 'Envoyer au client', 'Télécharger le PDF', 'Créer le chantier', 'Annuler ce devis'],
    },
    {
      name: 'accepted with a 12,5 % deposit: the deposit-invoice percentage, no trailing zero',
      quote: { status: 'ACCEPTE', displayState: 'ACCEPTE', depositBp: 1250 },
      primary: "Demander l'acompte de 12,5 %",
      others: ['Facturer ce devis', 'Envoyer au client', 'Télécharger le PDF', 'Créer le chantier', 'Annuler ce devis'],
    },
    {
      name: 'accepted with one active deposit: no cancel',
      quote: { status: 'ACCEPTE', displayState: 'ACCEPTE', depositBp: 3000, deposits: [deposit('A_PAYER')] },
      primary: 'Facturer le solde',
      others: ['Demander un autre acompte', 'Envoyer au client', 'Télécharger le PDF', 'Créer le chantier'],
    },
    {
      name: 'accepted, a deposit cancelled by a credit note and none asked',
      quote: { status: 'ACCEPTE', displayState: 'ACCEPTE', deposits: [deposit('ANNULEE_PAR_AVOIR')] },
      primary: 'Facturer ce devis',
      others: [
        'Demander un acompte',
        'Envoyer au client',
        'Télécharger le PDF',
        'Créer le chantier',
        'Annuler ce devis',
      ],
    },
    {
      name: 'accepted and invoiced',
      quote: { status: 'ACCEPTE', displayState: 'ACCEPTE', invoice: { id: 'i1', number: 'F-2026-0002' } },
      primary: null,
      others: ['Envoyer au client', 'Télécharger le PDF', 'Créer le chantier'],
    },
    {
      name: 'refused',
      quote: { status: 'REFUSE', displayState: 'REFUSE' },
      primary: null,
      others: ['Télécharger le PDF'],
    },
  ];
  it.each(cases)('$name', ({ quote, situation, primary, others }) => {
    const decided = signedQuoteButtons({ ...base, ...quote }, { ...idle, ...situation });
    expect(decided.primary?.label ?? null).toBe(primary);
    expect(decided.others.map((b) => b.label)).toEqual(others);
  });

  it('ranks them: one primary, invoicing as a link while the deposit comes first, cancelling destructive and last', () => {
    const accepted = { ...base, status: 'ACCEPTE', displayState: 'ACCEPTE', depositBp: 3000 } as SignedQuote;
    const decided = signedQuoteButtons(accepted, idle);
    const ranks = [decided.primary, ...decided.others].map((b) => b?.rank);
    expect(ranks).toEqual(['primary', 'tertiary', 'secondary', 'secondary', 'secondary', 'destructive']);
    const signed = signedQuoteButtons(base, idle);
    expect([signed.primary, ...signed.others].filter((b) => b?.rank === 'primary')).toHaveLength(1);
  });
});

describe('side panel and results', () => {
  it('tells the signing, the state and the last e-mail in the organisation time zone', () => {
    const quote = { ...base, lastEmail: { to: 'a@b.fr', at: '2026-01-02T16:05:00.000Z' } };
    expect(signedQuoteState(quote, { sending: false, accepting: false }, 'Europe/Paris').map((l) => l.text)).toEqual([
      "Signé le 01/01/2026 · valable jusqu'au 31/01/2026",
      'Signé, en attente du client',
      'Envoyé le 02/01/2026 à 17:05 à a@b.fr',
    ]);
    expect(
      signedQuoteState(quote, { sending: true, accepting: true }, 'Europe/Paris')
        .map((l) => l.text)
        .slice(1),
    ).toEqual(["Accord en cours d'enregistrement…", 'Envoi au client en cours…']);
  });

  it('lists reserved stock in one sentence and each missing article on its own line', () => {
    expect(
      acceptanceLines({
        alreadyAccepted: false,
        reserved: [
          { label: 'Vis', unit: 'PIECE', qtyMilli: 7000 },
          { label: 'Sable', unit: 'KG', qtyMilli: 2500 },
        ],
        toOrder: [{ label: 'Carreau', unit: 'PIECE', missingMilli: 1000 }],
        folderId: 'f1',
      }),
    ).toEqual([
      'Devis accepté.',
      'Stock réservé : Vis × 7 pièces, Sable × 2,5 kg.',
      'À commander : Carreau × 1 pièce',
      'Dossier administratif ouvert.',
    ]);
    expect(acceptanceLines({ alreadyAccepted: true, reserved: [], toOrder: [], folderId: null })).toEqual([]);
  });

  it('asks before accepting an expired quote', () => {
    expect(expiredAcceptQuestion({ ...base, displayState: 'EXPIRE' })).toBe(
      "Ce devis a expiré le 31/01/2026. L'accepter quand même ?",
    );
    expect(expiredAcceptQuestion(base)).toBeNull();
  });
});
