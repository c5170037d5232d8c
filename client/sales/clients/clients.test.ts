import { describe, expect, it } from 'vitest';
import { missionWords } from '../../core';
import { clientInput, countryOptions, formFields } from './clientForm';
import { clientMatches } from './clientSearch';
import { orderClients, summaryLine } from './clientList';
import { archiveText, contactLine, openPhrases, overviewLine } from './clientOverview';
import type { Client, Overview, SectionLine } from './clientRecord';

const client = (over: Partial<Client>): Client => ({
  id: 'c1',
  name: 'Dupont',
  email: null,
  phone: null,
  addressLine1: null,
  addressLine2: null,
  postalCode: null,
  city: null,
  kind: null,
  siren: null,
  country: 'FR',
  archived: false,
  anonymizedAt: null,
  ...over,
});

describe('client form', () => {
  const fields = (over: Partial<ReturnType<typeof formFields>>) => ({ ...formFields(null), name: 'Dupont', ...over });

  it.each([
    [{ name: '   ' }, 'Donnez le nom du client.', 'name'],
    [
      { kind: 'PROFESSIONNEL' as const, siren: '123 456 789' },
      "Ce numéro SIREN n'est pas valable : il compte 9 chiffres.",
      'siren',
    ],
    [{ email: 'jean@dupont' }, "Cette adresse email n'est pas valable.", 'email'],
  ])('refuses %j before any call, at its field', (over, error, field) => {
    expect(clientInput(fields(over), null)).toEqual({ ok: false, error, field });
  });

  it('sends a business SIREN without spaces, and none for a private or unstated client', () => {
    const pro = clientInput(fields({ kind: 'PROFESSIONNEL', siren: '123 456 782' }), null);
    expect(pro.ok && pro.input.siren).toBe('123456782');
    for (const kind of ['PARTICULIER', null] as const) {
      const other = clientInput(fields({ kind, siren: '123 456 782' }), null);
      expect(other.ok && other.input.siren).toBeNull();
    }
  });

  it('trims texts, sends empties as none and keeps the second address line of the edited client', () => {
    const edited = client({ addressLine2: 'Bât. B', country: 'NO' });
    const result = clientInput({ ...formFields(edited), name: ' Dupont SA ', email: '  ', city: ' Lyon ' }, edited);
    expect(result).toEqual({
      ok: true,
      input: {
        name: 'Dupont SA',
        email: null,
        phone: null,
        addressLine1: null,
        addressLine2: 'Bât. B',
        postalCode: null,
        city: 'Lyon',
        kind: null,
        siren: null,
        country: 'NO',
      },
    });
    expect(countryOptions('NO')[0]).toEqual({ value: 'NO', label: 'NO' });
    expect(countryOptions('FR')[0]).toEqual({ value: 'FR', label: 'France (DOM compris)' });
  });
});

describe('client list', () => {
  it('orders by latest activity, then clients without activity by name without accents', () => {
    const clients = [
      client({ id: 'a', name: 'Eric' }),
      client({ id: 'b', name: 'Émile' }),
      client({ id: 'c', name: 'zoé' }),
      client({ id: 'd', name: 'Albert' }),
    ];
    const summaries = [
      { clientId: 'c', dueCount: 0, dueCents: 0, lastActivityAt: '2026-03-01T10:00:00.000Z' },
      { clientId: 'd', dueCount: 0, dueCents: 0, lastActivityAt: '2026-01-01T10:00:00.000Z' },
    ];
    expect(orderClients(clients, summaries).map((c) => c.name)).toEqual(['zoé', 'Albert', 'Émile', 'Eric']);
  });

  it.each([
    [undefined, 'Rien en cours', 'neutral'],
    [{ dueCount: 0, dueCents: 0 }, 'Rien en cours', 'neutral'],
    [{ dueCount: 1, dueCents: 12000 }, '1 facture à payer · 120,00 €', 'pending'],
    [{ dueCount: 3, dueCents: 123456 }, '3 factures à payer · 1 234,56 €', 'pending'],
  ])('summary %j reads %s', (s, text, tone) => {
    expect(summaryLine(s && { clientId: 'x', lastActivityAt: null, ...s })).toEqual({ text, tone });
  });
});

describe('client overview', () => {
  const words = missionWords('CHANTIER');
  const line = (over: Partial<SectionLine>): SectionLine => ({
    id: 'l',
    label: null,
    state: 'BROUILLON',
    kind: null,
    amountCents: null,
    date: null,
    archived: false,
    ...over,
  });

  it('joins the contact parts that exist', () => {
    expect(
      contactLine(
        client({ email: 'a@b.fr', addressLine1: '3 rue', addressLine2: 'Bât. B', postalCode: '69001', city: 'Lyon' }),
      ),
    ).toBe('a@b.fr · 3 rue, Bât. B, 69001 Lyon');
  });

  it('lists what is still open in the archive confirmation', () => {
    const overview: Overview = {
      client: client({}),
      totals: { year: 2026, invoicedCents: 0, dueCents: 500, dueCount: 2 },
      sections: [],
    };
    const quotes = {
      key: 'QUOTES' as const,
      count: 2,
      lines: [line({ state: 'EN_ATTENTE' }), line({ state: 'ACCEPTE' })],
    };
    const missions = { key: 'MISSIONS' as const, count: 1, lines: [line({ state: 'COMMENCEE' })] };
    const phrases = openPhrases(overview, { QUOTES: quotes }, words);
    expect(
      archiveText('Dupont', phrases, words).endsWith(
        ' Il reste : 2 factures à payer, 1 devis en attente. Les relances et les dossiers continuent.',
      ),
    ).toBe(true);
    expect(openPhrases(overview, { MISSIONS: missions }, words)).toEqual(['2 factures à payer', '1 chantier en cours']);
    expect(archiveText('Dupont', [], words)).toBe(
      'Dupont ne vous sera plus proposé pour les nouveaux devis, factures, dossiers et chantiers. Tout ce qui existe est gardé, et vous pourrez ressortir ce client à tout moment.',
    );
  });

  it.each([
    [
      'QUOTES',
      line({ state: 'EN_ATTENTE', amountCents: 12000, date: '2026-03-01' }),
      'Devis en préparation',
      'Signé, en attente du client · 120,00 € · 01/03/2026',
    ],
    [
      'INVOICES',
      line({ state: 'A_PAYER', kind: 'AVOIR', amountCents: 5000 }),
      'Facture en préparation',
      'Avoir · -50,00 €',
    ],
    ['INVOICES', line({ state: 'BROUILLON', amountCents: 5000 }), 'Facture en préparation', 'Brouillon'],
    [
      'INVOICES',
      line({ state: 'INCONNU', label: 'F-2026-0001', amountCents: 5000 }),
      'F-2026-0001',
      'À payer · 50,00 €',
    ],
    ['MISSIONS', line({ state: 'TERMINEE' }), 'Chantier', 'Terminé · Sans date'],
    ['DOCUMENTS', line({ state: 'IMPORTE', archived: true }), 'Document', 'Rangé'],
  ] as const)('a %s line', (key, l, title, detail) => {
    expect(overviewLine(key, l, words)).toMatchObject({ title, detail });
  });
});

describe('finding a client', () => {
  const dupuis = { name: 'Émile Dupuis', city: 'Lyon', email: 'mdupuis@example.fr' };
  it.each([
    ['a part of the name, accents and case aside', 'emi', true],
    ['the town', 'lyo', true],
    ['the e-mail', 'mdupuis@', true],
    ['every word somewhere', 'dupuis lyon', true],
    ['a word found nowhere', 'dupuis paris', false],
    ['nothing typed', '  ', true],
  ])('%s', (_what, query, found) => {
    expect(clientMatches(dupuis, query)).toBe(found);
  });
  it('a client without town or e-mail is found by name only', () => {
    expect(clientMatches({ name: 'Durand', city: null, email: null }, 'nul')).toBe(false);
  });
});
