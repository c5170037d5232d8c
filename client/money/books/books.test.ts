import { describe, expect, it } from 'vitest';
import type { LedgerRow } from '../../core';
import { changedText, periodName } from './periods';
import { rowTitle, totalLines } from './ledgerTexts';
import { checkReceipt, emptyReceiptForm, rateOptions, type ReceiptForm } from './receiptForm';

type Titled = Pick<LedgerRow, 'source' | 'invoiceNumber' | 'reference' | 'cancelsId'>;
const row = (changes: Partial<Titled>): Titled => ({
  source: 'RECETTE',
  invoiceNumber: null,
  reference: null,
  cancelsId: null,
  ...changes,
});

describe('row titles', () => {
  it.each<[Partial<Titled>, string]>([
    [{ source: 'PAIEMENT', invoiceNumber: 'F-2026-0012' }, 'F-2026-0012'],
    [{ reference: 'Ticket 4' }, 'Recette sans facture'],
    [{ source: 'REMBOURSEMENT', invoiceNumber: 'F-2026-0012' }, 'Remboursement F-2026-0012'],
    [
      { source: 'REMBOURSEMENT', invoiceNumber: 'F-2026-0012', cancelsId: 'x' },
      'Remboursement F-2026-0012 (annulation)',
    ],
    [{ source: 'REMBOURSEMENT', reference: 'Avoir 3' }, 'Remboursement Avoir 3'],
    [{ cancelsId: 'x' }, 'Recette sans facture (annulation)'],
    [{ source: 'PAIEMENT' }, ''],
  ])('%o reads %j', (changes, title) => {
    expect(rowTitle(row(changes))).toBe(title);
  });
});

describe('total lines', () => {
  const total = (amountCents: number) => ({ key: '', amountCents, baseCents: amountCents });
  it('shows the months with an amount and every quarter', () => {
    const months = Array.from({ length: 12 }, (_, i) => total(i === 2 ? 12_000 : 0));
    const lines = totalLines({
      year: 2026,
      months,
      quarters: [total(12_000), total(0), total(0), total(0)],
      total: total(12_000),
    });
    expect(lines.map((l) => l.label)).toEqual([
      'Mars',
      'Total 1er trimestre',
      'Total 2e trimestre',
      'Total 3e trimestre',
      'Total 4e trimestre',
      'Total 2026',
    ]);
  });
  it('keeps a month whose refunds make it negative', () => {
    const months = Array.from({ length: 12 }, (_, i) => total(i === 0 ? -500 : 0));
    const lines = totalLines({
      year: 2026,
      months,
      quarters: [total(-500), total(0), total(0), total(0)],
      total: total(-500),
    });
    expect(lines[0]).toEqual({ label: 'Janvier', amountCents: -500, strong: false });
  });
});

describe('period names', () => {
  it.each([
    ['2026-03-01', '2026-03-31', 'mars 2026'],
    ['2026-01-01', '2026-03-31', '1er trimestre 2026'],
    ['2026-04-01', '2026-06-30', '2e trimestre 2026'],
    ['2026-10-01', '2026-12-31', '4e trimestre 2026'],
  ])('%s to %s is %s', (start, end, name) => {
    expect(periodName({ start, end })).toBe(name);
  });
});

describe('the changed-since note', () => {
  const figures = (euros: number) => ({
    caByActivity: [{ activity: 'SERVICES_BIC', exactCents: euros * 100, roundedEuros: euros }],
    contributions: [],
    totalCents: 0,
    totalEuros: 0,
  });
  it('gives both sums when the figures exist', () => {
    expect(
      changedText({
        figures: figures(1050),
        declared: { declaredOn: '2026-04-02', figures: figures(1000) },
        changedSinceDeclared: true,
      }),
    ).toBe(
      "Votre livre a changé depuis cette déclaration : chiffre d'affaires maintenant 1 050 €, déclaré 1 000 €. Corrigez votre déclaration sur le site de l'URSSAF si besoin.",
    );
  });
  it('gives none without the figures', () => {
    expect(
      changedText({
        figures: { error: 'TAUX_MANQUANT', tax: 'URSSAF_MICRO', activity: 'VENTE', date: '2026-01-01' },
        declared: { declaredOn: '2026-04-02', figures: figures(1000) },
        changedSinceDeclared: true,
      }),
    ).toBe(
      "Votre livre a changé depuis cette déclaration. Corrigez votre déclaration sur le site de l'URSSAF si besoin.",
    );
  });
});

describe('the receipt form', () => {
  const profile = { chargesVat: false, mixed: false, sellsGoods: false, vatRates: [] as number[] };
  const TODAY = '2026-03-14';
  const form = (changes: Partial<ReceiptForm>, p = profile): ReceiptForm => ({
    ...emptyReceiptForm(p, TODAY),
    amount: '89,9',
    ...changes,
  });

  it.each<[string, Partial<ReceiptForm>, typeof profile, string]>([
    ['a date not in its form', { date: '14/03/2026', amount: '0' }, profile, 'Indiquez la date de la recette.'],
    ['tomorrow', { date: '2026-03-15', amount: '0' }, profile, 'La date ne peut pas être dans le futur.'],
    ['zero', { amount: '0', nature: '' }, profile, 'Écrivez le montant reçu en euros, par exemple 120 ou 89,90.'],
    ['a negative amount', { amount: '-5' }, profile, 'Écrivez le montant reçu en euros, par exemple 120 ou 89,90.'],
    [
      'no nature',
      { nature: '', client: 'x'.repeat(121) },
      { ...profile, mixed: true },
      "Dites s'il s'agit d'une vente ou d'une prestation.",
    ],
    [
      'a long client',
      { client: ` ${'x'.repeat(121)} `, rate: '' },
      { ...profile, vatRates: [2000, 550] },
      'Texte trop long.',
    ],
    ['a long reference', { reference: 'x'.repeat(61) }, profile, 'Texte trop long.'],
    [
      'no rate of two',
      { rate: '' },
      { ...profile, vatRates: [2000, 550] },
      'Choisissez le taux de TVA de cette recette.',
    ],
  ])('refuses %s first', (_, changes, p, message) => {
    expect(checkReceipt(form(changes, p), TODAY, p)).toEqual({ ok: false, message });
  });

  it("sends today's receipt with its trimmed texts", () => {
    const checked = checkReceipt(form({ client: '  ', reference: ' Ticket n°3 ' }), TODAY, profile);
    expect(checked).toEqual({
      ok: true,
      input: {
        kind: 'RECETTE',
        receivedOn: TODAY,
        amountCents: 8990,
        method: 'ESPECES',
        nature: 'SERVICE',
        clientLabel: null,
        invoiceId: null,
        reference: 'Ticket n°3',
        vatBp: null,
      },
    });
  });

  it('offers rates as the form writes them, with "Choisir" only above one', () => {
    expect(rateOptions([2000])).toEqual([{ value: '2000', label: '20 %' }]);
    expect(rateOptions([2000, 550]).map((o) => o.label)).toEqual(['Choisir', '20 %', '5,5 %']);
    expect(emptyReceiptForm({ ...profile, vatRates: [2000] }, TODAY).rate).toBe('2000');
    expect(emptyReceiptForm({ ...profile, vatRates: [2000, 550] }, TODAY).rate).toBe('');
  });

  it.each([
    [{ sellsGoods: true, mixed: false }, 'BIEN'],
    [{ sellsGoods: false, mixed: false }, 'SERVICE'],
    [{ sellsGoods: true, mixed: true }, ''],
  ])('starts %o on the nature %j', (p, nature) => {
    expect(emptyReceiptForm({ ...profile, ...p }, TODAY).nature).toBe(nature);
  });
});
