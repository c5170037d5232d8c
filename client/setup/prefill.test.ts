import { describe, expect, it } from 'vitest';
import { ApiError } from '../core';
import { checkHabits, type HabitsFields } from './habitsForm';
import { readInvoices, BUDGET_REACHED, TWO_AT_MOST } from './invoiceReading';
import { mergeExtractions, offerKey, usualPrice } from './prefill';
import type { Extraction, Proposal } from './setupContract';

const invoice = (offers: [string, number | null][], clientAddress: Extraction['clientAddress'] = null): Extraction => ({
  kind: 'FACTURE',
  offers: offers.map(([label, priceCents]) => ({ label, priceCents })),
  clientAddress,
});

describe('usual price and offer keys', () => {
  it.each([
    [[9000, 9050], 9025],
    [[100, 101], 101],
    [[100, 100, 101], 100],
    [[], null],
  ])('prices %j give %s', (prices, expected) => expect(usualPrice(prices)).toBe(expected));

  it('reads offers the same without accents, case or extra spaces', () => {
    expect(offerKey('  Rénovation   Salle ')).toBe(offerKey('renovation salle'));
  });
});

describe('merging what the invoices say', () => {
  it('keeps typed rows, drops known offers, sorts by count then first seen, fits five rows', () => {
    const merged = mergeExtractions(
      [
        { label: 'Pose de parquet', price: '40' },
        { label: '', price: '' },
      ],
      null,
      [
        invoice([
          ['Dépannage', 9000],
          ['Pose de parquet', 1],
          ['Audit', null],
        ]),
        invoice([
          ['Audit', 5000],
          ['Devis', 0],
          ['Conseil', 1],
          ['Dépannage', 9050],
          ['Nettoyage', 1],
        ]),
      ],
    );
    expect(merged.rows).toEqual([
      { label: 'Pose de parquet', price: '40' },
      { label: 'Dépannage', price: '90,25' },
      { label: 'Audit', price: '50' },
      { label: 'Devis', price: '0' },
      { label: 'Conseil', price: '0,01' },
    ]);
    expect(merged.changed).toBe(true);
  });

  it.each<[string, Extraction['clientAddress'][], 'VOUS' | 'TU' | null]>([
    ['agreeing invoices set the form of address', ['TU', 'TU'], 'TU'],
    ['disagreeing invoices leave it', ['VOUS', 'TU'], 'VOUS'],
    ['silent invoices leave it', [null, null], 'VOUS'],
    ['one that tells wins over a silent one', [null, 'TU'], 'TU'],
  ])('%s', (_what, addresses, expected) => {
    const merged = mergeExtractions(
      [],
      'VOUS',
      addresses.map((a) => invoice([], a)),
    );
    expect(merged.clientAddress).toBe(expected);
  });
});

describe('reading the invoices one after another', () => {
  const file = (name: string, size = 1000) => ({ name, size, blob: new Blob(['%PDF-']) });
  const ok: Proposal = { ok: true, extraction: invoice([['Pose', 4500]]) };

  it.each<[string, Proposal | ApiError, string[], number]>([
    [
      'not an invoice goes on',
      { ok: false, reason: 'PAS_UNE_FACTURE' },
      ['« a.pdf » ne ressemble pas à une facture ou à un devis.'],
      2,
    ],
    ['unreadable goes on', { ok: false, reason: 'ILLISIBLE' }, ["Nous n'avons pas pu lire « a.pdf »."], 2],
    ['the budget stops', { ok: false, reason: 'BUDGET' }, [BUDGET_REACHED], 1],
    ['a 415 goes on', new ApiError({ status: 415, code: 'TYPE_NON_ACCEPTE' }), ["« a.pdf » n'est pas un PDF."], 2],
    [
      'a 413 goes on',
      new ApiError({ status: 413, code: 'TROP_GROS' }),
      ['« a.pdf » est trop lourd (5 Mo maximum).'],
      2,
    ],
    [
      'no network stops',
      new ApiError({ status: 0, code: 'RESEAU' }),
      ['La lecture des factures est indisponible pour le moment. Remplissez les questions ci-dessous.'],
      1,
    ],
  ])('%s', async (_what, first, warnings, calls) => {
    let n = 0;
    const result = await readInvoices([file('a.pdf'), file('b.pdf')], async () => {
      n += 1;
      if (n > 1) return ok;
      if (first instanceof ApiError) throw first;
      return first;
    });
    expect(result.warnings).toEqual(warnings);
    expect(n).toBe(calls);
  });

  it('reads only the first two of three, skips a heavy one without sending it', async () => {
    const sent: number[] = [];
    const result = await readInvoices([file('a.pdf', 5_242_881), file('b.pdf'), file('c.pdf')], async () => {
      sent.push(1);
      return ok;
    });
    expect(result.warnings).toEqual([TWO_AT_MOST, '« a.pdf » est trop lourd (5 Mo maximum).']);
    expect(sent.length).toBe(1);
    expect(result.extractions).toHaveLength(1);
  });
});

describe('working habits', () => {
  const fields = (change: Partial<HabitsFields>): HabitsFields => ({
    rows: [{ label: '', price: '' }],
    days: new Set(),
    start: '',
    end: '',
    clientAddress: null,
    tone: null,
    ...change,
  });
  it.each<[string, Partial<HabitsFields>, string]>([
    [
      'a price without label',
      { rows: [{ label: ' ', price: '90' }] },
      'Indiquez ce que vous vendez pour chaque prix saisi.',
    ],
    [
      'a price the parser refuses',
      { rows: [{ label: 'Pose', price: '90,505' }] },
      'Écrivez les prix en euros, par exemple 90 ou 90,50.',
    ],
    ['one time only', { start: '08:00' }, "Indiquez l'heure de début et l'heure de fin."],
    ['an end before the start', { start: '18:00', end: '08:00' }, "L'heure de fin doit suivre l'heure de début."],
  ])('refuses %s', (_what, change, error) => expect(checkHabits(fields(change))).toEqual({ ok: false, error }));

  it('sends kept rows, days from Monday, times and choices', () => {
    expect(
      checkHabits(
        fields({
          rows: [
            { label: ' Pose ', price: '90,5' },
            { label: '', price: '' },
            { label: 'Audit', price: '' },
          ],
          days: new Set(['SUN', 'MON']),
          start: '08:00',
          end: '17:00',
          clientAddress: 'TU',
        }),
      ),
    ).toEqual({
      ok: true,
      habits: {
        offers: [
          { label: 'Pose', usualPriceCents: 9050 },
          { label: 'Audit', usualPriceCents: null },
        ],
        workDays: ['MON', 'SUN'],
        workHours: { start: '08:00', end: '17:00' },
        clientAddress: 'TU',
        tone: null,
      },
    });
  });
});
