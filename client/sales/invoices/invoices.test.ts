import { describe, expect, it } from 'vitest';
import { depositInputSchema, inputIssue, invoiceInputSchema, type Invoice, type ListedInvoice } from '../../core';
import { buildDepositInput, depositFormOf, depositPreview, storedValueText, type DepositForm } from './depositForm';
import { buildInvoiceInput, dateOrNull, invoiceContent } from './invoiceInput';
import { invoicePreviewView } from './invoicePreview';
import { invoiceRecord } from './testing/invoiceRecord';
import { checkOutcome, fullStateText, shortStateText, rowTitle, type StateFacts } from './invoiceTexts';

const issued: StateFacts = {
  status: 'EMISE',
  kind: 'FACTURE',
  state: 'A_PAYER',
  creditedNumber: null,
  dueOn: '2026-04-13',
  paidOn: null,
  cancelledBy: null,
};

describe('the full state text', () => {
  it.each<[string, Partial<StateFacts>, string, string]>([
    ['a draft, whatever else it says', { status: 'BROUILLON', state: 'EN_RETARD' }, 'Brouillon', 'neutral'],
    [
      'a credit note names the invoice',
      { kind: 'AVOIR', creditedNumber: 'F-2026-0004' },
      'Avoir sur F-2026-0004',
      'neutral',
    ],
    ['a credit note without it', { kind: 'AVOIR' }, 'Avoir', 'neutral'],
    ['late since its due date', { state: 'EN_RETARD' }, 'En retard depuis le 13/04', 'pending'],
    ['late without a due date', { state: 'EN_RETARD', dueOn: null }, 'En retard', 'pending'],
    ['paid on the last payment', { state: 'PAYEE', paidOn: '2026-04-02' }, 'Payée le 02/04', 'ok'],
    ['paid without a date', { state: 'PAYEE' }, 'Payée', 'ok'],
    [
      'cancelled by its last credit note',
      { state: 'ANNULEE_PAR_AVOIR', cancelledBy: 'A-2026-0001' },
      "Annulée par l'avoir A-2026-0001",
      'neutral',
    ],
    ['cancelled, credit note unknown', { state: 'ANNULEE_PAR_AVOIR' }, 'Annulée par un avoir', 'neutral'],
    ['overpaid', { state: 'A_REMBOURSER' }, 'Trop payé : à rembourser au client', 'pending'],
    ['to pay before its due date', {}, 'À payer avant le 13/04', 'pending'],
    ['a state this program does not know', { state: null, dueOn: null }, 'À payer', 'pending'],
  ])('%s', (_about, facts, text, tone) => {
    expect(fullStateText({ ...issued, ...facts })).toEqual({ text, tone });
  });

  it('has a short form for the lines of a client', () => {
    expect(shortStateText('BROUILLON', null).text).toBe('Brouillon');
    expect(shortStateText('EMISE', 'A_REMBOURSER')).toEqual({ text: 'Trop payé : à rembourser', tone: 'pending' });
    expect(shortStateText('EMISE', 'ANNULEE_PAR_AVOIR')).toEqual({ text: 'Annulée par un avoir', tone: 'neutral' });
    expect(shortStateText('EMISE', 'EN_RETARD')).toEqual({ text: 'En retard', tone: 'pending' });
  });
});

describe('a row of the invoice list', () => {
  const row = (change: Partial<ListedInvoice>) =>
    ({
      kind: 'FACTURE',
      isBalance: false,
      number: 'F-2026-0001',
      clientName: 'Martine Lefèvre',
      ...change,
    }) as ListedInvoice;
  it.each<[string, Partial<ListedInvoice>, string]>([
    ['an invoice', {}, 'F-2026-0001 · Martine Lefèvre'],
    ['a deposit', { kind: 'ACOMPTE' }, 'Acompte F-2026-0001 · Martine Lefèvre'],
    ['a balance', { isBalance: true }, 'Solde F-2026-0001 · Martine Lefèvre'],
    ['a draft without client', { number: null, clientName: null }, 'Brouillon · Sans client'],
  ])('%s', (_about, change, title) => expect(rowTitle(row(change))).toBe(title));
});

describe('the platform check', () => {
  it.each<[string, { route: string; problems: string[]; outsideDirectory: boolean }, string[], boolean]>([
    [
      'problems come first and block',
      { route: 'PLATEFORME', problems: ['Le SIREN du client est inconnu.'], outsideDirectory: true },
      [
        'La plateforme refuserait cette facture : le SIREN du client est inconnu.',
        "Corrigez la facture avant de l'émettre.",
      ],
      true,
    ],
    [
      'through the platform',
      { route: 'PLATEFORME', problems: [], outsideDirectory: true },
      ['Elle partira par la plateforme officielle à Bâti Nord.'],
      false,
    ],
    [
      'a check not possible now',
      { route: 'A_VERIFIER', problems: [], outsideDirectory: true },
      ["Vérification impossible pour l'instant. Vous pouvez quand même émettre."],
      false,
    ],
    [
      'a client outside the directory',
      { route: 'EMAIL', problems: [], outsideDirectory: true },
      ['Ce client ne reçoit pas encore par la plateforme : envoyez-la par email.'],
      false,
    ],
    ['nothing to say', { route: 'EMAIL', problems: [], outsideDirectory: false }, [], false],
  ])('%s', (_about, check, lines, blocks) => {
    expect(checkOutcome(check, 'Bâti Nord')).toMatchObject({ lines, blocks });
  });
});

const deposit: NonNullable<Invoice['deposit']> = {
  mode: 'POURCENTAGE',
  value: 1250,
  quoteDepositBp: 3000,
  quoteTotalTtcCents: 100_000,
  alreadyRequestedCents: 0,
  remainingCents: 100_000,
};

describe('the deposit form', () => {
  it.each<[number, string]>([
    [1250, '12,5'],
    [3000, '30'],
    [1205, '12,05'],
    [15050, '150,5'],
    [1, '0,01'],
  ])('writes the stored %s back as "%s"', (value, text) => expect(storedValueText(value)).toBe(text));

  it('starts from the stored mode, its value in the field of that mode', () => {
    expect(depositFormOf({ deposit, operationDate: '2026-03-14' })).toEqual({
      mode: 'POURCENTAGE',
      percentText: '12,5',
      amountText: '',
      operationDate: '2026-03-14',
    });
    expect(
      depositFormOf({ deposit: { ...deposit, mode: 'MONTANT', value: 15000 }, operationDate: null }).amountText,
    ).toBe('150');
  });

  const form = (change: Partial<DepositForm>): DepositForm => ({
    mode: 'POURCENTAGE',
    percentText: '',
    amountText: '',
    operationDate: '2026-03-14',
    ...change,
  });
  const invoice = { deposit, totalTtcCents: 30_000, paymentDays: 30, note: null };

  it.each<[string, Partial<DepositForm>, Partial<typeof deposit>, string | null]>([
    ['12,5 % of 1 000,00 €', { percentText: '12,5' }, {}, 'Acompte demandé : 125,00 € TTC'],
    ['a percentage above 100 % previews nothing', { percentText: '100,01' }, {}, null],
    ['an amount', { mode: 'MONTANT', amountText: '150,50' }, {}, 'Acompte demandé : 150,50 € TTC'],
    ['an amount of 0', { mode: 'MONTANT', amountText: '0' }, {}, null],
    ["the quote's deposit as stored", { mode: 'DEVIS' }, { mode: 'DEVIS' }, 'Acompte demandé : 300,00 € TTC'],
    ["the quote's deposit once another mode is stored", { mode: 'DEVIS' }, {}, null],
  ])('previews %s', (_about, change, stored, text) => {
    expect(depositPreview(form(change), { ...invoice, deposit: { ...deposit, ...stored } })?.text ?? null).toBe(text);
  });

  it('says when it asks more than what remains', () => {
    const over = { ...invoice, deposit: { ...deposit, remainingCents: 15_000 } };
    expect(depositPreview(form({ mode: 'MONTANT', amountText: '150,01' }), over)?.beyond).toBe(true);
    expect(depositPreview(form({ mode: 'MONTANT', amountText: '150' }), over)?.beyond).toBe(false);
  });

  it.each<[string, Partial<DepositForm>, string]>([
    ['a percentage above 100', { percentText: '100,01' }, 'Indiquez un pourcentage entre 0 et 100.'],
    ['a percentage of 0', { percentText: '0' }, 'Indiquez un pourcentage entre 0 et 100.'],
    ['a percentage that is no number', { percentText: '12 %' }, 'Indiquez un pourcentage entre 0 et 100.'],
    [
      'an amount of 0',
      { mode: 'MONTANT', amountText: '0,00' },
      'Indiquez un montant en euros, par exemple 150 ou 150,50.',
    ],
    [
      'an amount with three decimals',
      { mode: 'MONTANT', amountText: '1,505' },
      'Indiquez un montant en euros, par exemple 150 ou 150,50.',
    ],
    ['the value before the date', { percentText: '', operationDate: '' }, 'Indiquez un pourcentage entre 0 et 100.'],
    ['no date', { percentText: '30', operationDate: '' }, "Indiquez la date de l'acompte."],
  ])('refuses %s', (_about, change, error) => {
    expect(buildDepositInput(form(change), invoice)).toEqual({ ok: false, error });
  });

  it.each<[Partial<DepositForm>, { mode: string; value: number | null }]>([
    [{ percentText: '12,5' }, { mode: 'POURCENTAGE', value: 1250 }],
    [{ percentText: '100' }, { mode: 'POURCENTAGE', value: 10_000 }],
    [
      { mode: 'MONTANT', amountText: '1 234,5' },
      { mode: 'MONTANT', value: 123_450 },
    ],
    [
      { mode: 'DEVIS', percentText: '12' },
      { mode: 'DEVIS', value: null },
    ],
  ])('sends %j as %j, with the stored term and note', (change, sent) => {
    const built = buildDepositInput(form(change), invoice);
    expect(built).toEqual({
      ok: true,
      input: { ...sent, operationDate: '2026-03-14', paymentDays: 30, note: null },
    });
    expect(built.ok && inputIssue(depositInputSchema, built.input)).toBeNull();
  });
});

const line = {
  id: 'l1',
  catalogItemId: null,
  creditedLineId: null,
  label: 'Pose',
  unit: 'HEURE' as const,
  qtyMilli: 2000,
  unitPriceCents: 5000,
  vatCategory: 'NORMAL' as const,
  nature: 'SERVICE' as const,
  backToStock: false,
  vatBp: 2000,
  lineTotalCents: 10_000,
  creditableQtyMilli: 2000,
  stocked: false,
};

const record = (change: Partial<Invoice>): Invoice => invoiceRecord({ lines: [line], ...change });

describe('the invoice input', () => {
  it('sends a date only in its full form, and trimmed texts or none', () => {
    const content = { ...invoiceContent(record({ site: ' Chantier ', purchaseOrder: null })), purchaseOrder: '  ' };
    const built = buildInvoiceInput({ ...content, operationDate: '2026-03' });
    expect(built).toMatchObject({ ok: true, input: { site: 'Chantier', purchaseOrder: null, operationDate: null } });
    expect(dateOrNull('')).toBeNull();
    expect(dateOrNull('2026-03-14')).toBe('2026-03-14');
  });

  it('is a body the service accepts', () => {
    const content = invoiceContent(record({ site: 'Bâtiment B\r\n2e étage', purchaseOrder: 'BC-42', note: 'Merci' }));
    const built = buildInvoiceInput({ ...content, clientId: '5e0f2a3c-1b7d-4e8a-9c6f-000000000001' });
    expect(built.ok && inputIssue(invoiceInputSchema, built.input)).toBeNull();
  });

  it('keeps each line with its nature', () => {
    const built = buildInvoiceInput(invoiceContent(record({ lines: [{ ...line, nature: 'BIEN' }] })));
    expect(built.ok && built.input.lines).toEqual([
      {
        catalogItemId: null,
        label: 'Pose',
        unit: 'HEURE',
        qtyMilli: 2000,
        unitPriceCents: 5000,
        vatCategory: 'NORMAL',
        nature: 'BIEN',
      },
    ]);
  });

  it('is not built while a line or a text is at fault', () => {
    const content = invoiceContent(record({}));
    expect(buildInvoiceInput({ ...content, lines: [{ ...content.lines[0]!, priceText: 'abc' }] }).ok).toBe(false);
    expect(buildInvoiceInput({ ...content, purchaseOrder: 'BC\n42' }).ok).toBe(false);
  });
});

describe('the invoice preview', () => {
  it('negates a credit note and names its reason', () => {
    const view = invoicePreviewView(record({ kind: 'AVOIR', status: 'EMISE', note: 'Erreur de quantité' }));
    expect(view.title).toBe('Avoir');
    expect(view.document.totalTtcCents).toBe(-12_000);
    expect(view.document.lines[0]?.lineTotalCents).toBe(-10_000);
    expect(view.document.byRate[0]?.vatCents).toBe(-2000);
    expect(view.term).toBeNull();
    expect(view.note).toBe('Motif : Erreur de quantité');
  });

  it('shows what the deposits leave to pay on a balance', () => {
    const view = invoicePreviewView(
      record({
        worksTotals: { byRate: [], totalHtCents: 100_000, totalVatCents: 20_000, totalTtcCents: 120_000 },
        deductions: [
          {
            invoiceId: 'd1',
            number: 'F-2026-0001',
            issuedOn: '2026-03-01',
            totalHtCents: 30_000,
            totalVatCents: 6000,
            totalTtcCents: 36_000,
            paid: false,
          },
        ],
      }),
    );
    expect(view.title).toBe('Facture de solde');
    expect(view.labels).toEqual({ ht: 'Reste à payer HT', ttc: 'Reste à payer TTC' });
    expect(view.deductions).toEqual({
      works: 'HT 1 000,00 € · TVA 200,00 € · TTC 1 200,00 €',
      rows: [{ label: 'Acompte F-2026-0001 du 01/03/2026', amounts: 'HT -300,00 € · TVA -60,00 € · TTC -360,00 €' }],
      unpaid: ["L'acompte F-2026-0001 n'est pas encore payé : il reste dû à part."],
    });
    expect(view.term).toBe('À payer sous : 30 jours.');
  });

  it('reads the client block and the details of the sale', () => {
    const client = {
      id: 'c1',
      name: 'Bâti Nord',
      email: null,
      phone: null,
      addressLine1: '3 rue Haute',
      addressLine2: null,
      postalCode: '59000',
      city: 'Lille',
      kind: 'PROFESSIONNEL' as const,
      siren: '732829320',
      country: 'FR',
      archived: false,
      anonymizedAt: null,
    };
    const view = invoicePreviewView(
      record({
        client,
        purchaseOrder: 'BC-42',
        quote: { id: 'q', number: 'D-2026-0003' },
        paymentDays: 0,
        operationNature: 'SERVICES',
      }),
    );
    expect(view.header).toEqual([
      'Bâti Nord',
      '3 rue Haute',
      '59000 Lille',
      'SIREN 732829320',
      'Date des travaux ou de la vente : 14/03/2026',
      'Bon de commande : BC-42',
      'Devis D-2026-0003',
      'Prestation de services',
    ]);
    expect(view.term).toBe('À payer sous : à réception.');
    expect(view.labels.ttc).toBe('Total TTC');
  });
});
