import { describe, expect, it } from 'vitest';
import type { Invoice } from '../../../core';
import { invoiceRecord } from '../testing/invoiceRecord';
import { checkCreditNote, creditModes, emptyCreditForm, offersStockBack, type CreditForm } from './creditNoteForm';
import { historyView, issuedInvoiceView, reminderText, type IssuedSituation } from './issuedInvoice';
import { checkPayment, paymentFormFor, PAYMENT_TEXTS } from './paymentForm';

const line = (change: Partial<Invoice['lines'][number]> = {}): Invoice['lines'][number] => ({
  id: '3f0c1c36-1b2a-4c55-9d1e-000000000001',
  catalogItemId: null,
  creditedLineId: null,
  label: 'Radiateur',
  unit: 'PIECE',
  qtyMilli: 3000,
  unitPriceCents: 5000,
  vatCategory: 'NORMAL',
  nature: 'BIEN',
  backToStock: false,
  vatBp: 2000,
  lineTotalCents: 15_000,
  creditableQtyMilli: 2000,
  stocked: false,
  ...change,
});

const payment = (change: Partial<Invoice['payments'][number]> = {}): Invoice['payments'][number] => ({
  id: 'p1',
  paidOn: '2026-03-20',
  method: 'VIREMENT',
  amountCents: 5000,
  note: null,
  cancelled: false,
  createdAt: '2026-03-20T10:00:00.000Z',
  ...change,
});

/** An issued invoice of 180,00 € TTC, due on 13 April, 50,00 € paid. */
const issued = (change: Partial<Invoice> = {}): Invoice =>
  invoiceRecord({
    status: 'EMISE',
    state: 'A_PAYER',
    number: 'F-2026-0012',
    lines: [line()],
    byRate: [{ vatBp: 2000, baseCents: 15_000, vatCents: 3000 }],
    totalHtCents: 15_000,
    totalVatCents: 3000,
    totalTtcCents: 18_000,
    issuedOn: '2026-03-14',
    dueOn: '2026-04-13',
    operationNature: 'BIENS',
    paidCents: 5000,
    balanceCents: 13_000,
    payments: [payment()],
    hasPdf: true,
    ...change,
  });

const platform = (label: string) =>
  ({ label, reason: null, note: null, canSend: false, paymentReported: false }) as Invoice['einvoice'];

const idle: IssuedSituation = { pending: null, mayDownload: true };

describe('the issued document screen', () => {
  const labels = (invoice: Invoice, s: IssuedSituation = idle) => {
    const view = issuedInvoiceView(invoice, s);
    return { primary: view.primary?.label ?? null, others: view.others.map((b) => b.label) };
  };

  it.each<[string, Invoice, IssuedSituation, { primary: string | null; others: string[] }]>([
    [
      'an invoice partly paid',
      issued(),
      idle,
      {
        primary: 'Envoyer au client',
        others: ['Télécharger le PDF', 'Le client a payé', 'Faire un avoir', 'Corriger cette facture'],
      },
    ],
    [
      'an overpaid invoice',
      issued({ state: 'A_REMBOURSER', balanceCents: -2000 }),
      idle,
      { primary: 'Envoyer au client', others: ['Télécharger le PDF', 'Faire un avoir', 'Corriger cette facture'] },
    ],
    [
      'an e-invoice its client refused, still creditable',
      issued({ einvoice: platform('REFUSEE') }),
      idle,
      {
        primary: 'Corrigez-la',
        others: ['Envoyer une copie par email', 'Télécharger le PDF', 'Le client a payé', 'Faire un avoir'],
      },
    ],
    [
      'an e-invoice the platform rejected, still creditable',
      issued({ einvoice: platform('REJETEE') }),
      idle,
      {
        primary: 'Corrigez-la',
        others: ['Envoyer au client', 'Télécharger le PDF', 'Le client a payé', 'Faire un avoir'],
      },
    ],
    [
      'an invoice sent by the platform',
      issued({ einvoice: platform('DEPOSEE') }),
      idle,
      {
        primary: null,
        others: [
          'Envoyer une copie par email',
          'Télécharger le PDF',
          'Le client a payé',
          'Faire un avoir',
          'Corriger cette facture',
        ],
      },
    ],
    [
      'a change waiting on it',
      issued(),
      { pending: "Paiement en cours d'enregistrement…", mayDownload: true },
      { primary: null, others: ['Télécharger le PDF'] },
    ],
    [
      'a credit note, without downloads',
      issued({
        kind: 'AVOIR',
        number: 'A-2026-0003',
        dueOn: null,
        balanceCents: 0,
        lines: [line({ creditableQtyMilli: null })],
      }),
      { pending: null, mayDownload: false },
      { primary: 'Envoyer au client', others: [] },
    ],
    [
      'an invoice fully taken back, without its PDF',
      issued({ state: 'ANNULEE_PAR_AVOIR', balanceCents: 0, hasPdf: false, lines: [line({ creditableQtyMilli: 0 })] }),
      idle,
      { primary: null, others: [] },
    ],
  ])('offers the buttons of %s', (_about, invoice, s, expected) => {
    expect(labels(invoice, s)).toEqual(expected);
  });

  it.each<[string, Invoice, string | null, string[]]>([
    [
      'a partly paid invoice',
      issued(),
      null,
      [
        'Facture émise le 14/03/2026 · À payer avant le 13/04/2026',
        'À payer avant le 13/04',
        'Reste à payer : 130,00 €',
      ],
    ],
    [
      'an overpaid invoice',
      issued({ state: 'A_REMBOURSER', balanceCents: -2000 }),
      null,
      [
        'Facture émise le 14/03/2026 · À payer avant le 13/04/2026',
        'Trop payé : à rembourser au client',
        'Trop payé : 20,00 €',
      ],
    ],
    [
      'a late invoice with a payment waiting',
      issued({ state: 'EN_RETARD' }),
      "Paiement en cours d'enregistrement…",
      [
        'Facture émise le 14/03/2026 · À payer avant le 13/04/2026',
        "Paiement en cours d'enregistrement…",
        'Reste à payer : 130,00 €',
      ],
    ],
    [
      'a paid correction',
      issued({
        state: 'PAYEE',
        balanceCents: 0,
        payments: [
          payment({ paidOn: '2026-03-02' }),
          payment({ paidOn: '2026-03-28' }),
          payment({ paidOn: '2026-04-01', cancelled: true }),
        ],
        correctsInvoice: { id: 'i0', number: 'F-2026-0009' },
      }),
      null,
      [
        'Facture émise le 14/03/2026 · À payer avant le 13/04/2026',
        'Payée le 28/03',
        'Remplace la facture F-2026-0009.',
      ],
    ],
    [
      'an invoice cancelled by a credit note',
      issued({
        state: 'ANNULEE_PAR_AVOIR',
        balanceCents: -5000,
        creditNotes: [{ id: 'c1', number: 'A-2026-0001', issuedOn: '2026-03-15', totalTtcCents: 18_000 }],
      }),
      null,
      ['Facture émise le 14/03/2026 · À payer avant le 13/04/2026', "Annulée par l'avoir A-2026-0001"],
    ],
    [
      'a deposit credit note',
      issued({
        kind: 'AVOIR',
        number: 'A-2026-0003',
        dueOn: null,
        balanceCents: 0,
        creditedInvoice: { id: 'i0', number: 'F-2026-0002' },
      }),
      null,
      ['Avoir émis le 14/03/2026', 'Avoir sur F-2026-0002'],
    ],
  ])('tells where %s stands', (_about, invoice, pending, lines) => {
    expect(issuedInvoiceView(invoice, { pending, mayDownload: true }).panel.map((l) => l.text)).toEqual(lines);
  });

  it('links a credit note to its invoice, and offers to stop or resume the reminders of an open invoice only', () => {
    const credit = issued({ kind: 'AVOIR', creditedInvoice: { id: 'i0', number: 'F-2026-0002' } });
    expect(issuedInvoiceView(credit, idle).credited).toEqual({
      id: 'i0',
      text: 'Se rapporte à la facture F-2026-0002',
    });
    expect(issuedInvoiceView(credit, idle).remindersToggle).toBeNull();
    expect(issuedInvoiceView(issued({ state: 'EN_RETARD' }), idle).remindersToggle?.label).toBe(
      'Ne plus relancer cette facture',
    );
    expect(issuedInvoiceView(issued({ remindersStopped: true }), idle).remindersToggle?.label).toBe(
      'Reprendre les relances',
    );
    expect(
      issuedInvoiceView(issued(), { pending: 'Avoir en cours d’émission…', mayDownload: true }).remindersToggle,
    ).toBeNull();
    expect(issuedInvoiceView(issued({ state: 'PAYEE', balanceCents: 0 }), idle).remindersToggle).toBeNull();
  });
});

describe('the history', () => {
  it('tells the last e-mail in the organisation’s time zone, each payment, each credit note', () => {
    const view = historyView(
      issued({
        lastEmail: { to: 'martine@exemple.fr', at: '2026-03-14T23:30:00.000Z' },
        payments: [
          payment({ note: 'Chèque n° 12', method: 'CHEQUE' }),
          payment({ id: 'p2', cancelled: true, amountCents: 1490 }),
        ],
        creditNotes: [{ id: 'c1', number: 'A-2026-0001', issuedOn: '2026-03-15', totalTtcCents: 3000 }],
        remindersStopped: true,
      }),
      'Europe/Paris',
    );
    expect(view).toEqual({
      email: 'Envoyée le 15/03/2026 à 00:30 à martine@exemple.fr',
      payments: [
        { id: 'p1', text: 'Payé le 20/03/2026 · Chèque · 50,00 € · Chèque n° 12', cancelled: false },
        { id: 'p2', text: 'Payé le 20/03/2026 · Virement · 14,90 €', cancelled: true },
      ],
      creditNotes: [{ id: 'c1', text: 'Avoir A-2026-0001 du 15/03/2026 · -30,00 €' }],
      reminders: [],
      stopped: 'Relances arrêtées pour cette facture.',
    });
  });

  it.each<[string, Partial<Invoice>, string]>([
    ['an invoice', {}, 'Pas encore envoyée au client.'],
    ['a credit note', { kind: 'AVOIR' }, 'Pas encore envoyé au client.'],
    ['an invoice sent by the platform', { einvoice: platform('RECUE') }, 'Aucune copie envoyée par email.'],
    ['a rejected e-invoice', { einvoice: platform('REJETEE') }, 'Pas encore envoyée au client.'],
    [
      'a credit note sent',
      { kind: 'AVOIR', lastEmail: { to: 'a@b.fr', at: '2026-03-14T09:05:00.000Z' } },
      'Envoyé le 14/03/2026 à 10:05 à a@b.fr',
    ],
  ])('says of the e-mail of %s: %s', (_about, change, text) => {
    expect(historyView(issued(change), 'Europe/Paris').email).toBe(text);
  });

  // Noon UTC reads the same day in any zone the tests run in.
  const at = '2026-04-20T12:00:00.000Z';
  it.each<[1 | 2 | 3, Invoice['paymentReminders'][number]['status'], string, string]>([
    [1, 'A_VALIDER', '1re relance prête, à valider', 'pending'],
    [2, 'ENVOYEE', '2e relance envoyée le 20/04', 'ok'],
    [3, 'ECARTEE', '3e relance écartée : la facture a changé', 'neutral'],
    [1, 'IGNOREE', '1re relance ignorée le 20/04', 'neutral'],
    [2, 'PAS_PARTIE', '2e relance pas partie : regardez dans « À valider »', 'pending'],
    [3, 'NON_CONFIRMEE', '3e relance : envoi non confirmé, regardez dans « À valider »', 'pending'],
  ])('reads reminder step %s %s as "%s"', (step, status, text, tone) => {
    expect(reminderText({ step, status, at })).toEqual({ text, tone });
  });
});

describe('the payment form', () => {
  it.each([
    [9000, '90'],
    [1490, '14,90'],
    [-500, ''],
  ])('starts from a balance of %s cents as "%s"', (balanceCents, amount) => {
    expect(paymentFormFor({ balanceCents }, '2026-03-20')).toEqual({
      paidOn: '2026-03-20',
      method: 'VIREMENT',
      amount,
    });
  });

  it.each<[string, { paidOn?: string; amount?: string }, string | null]>([
    ['the balance', {}, null],
    ['a partial amount with a point', { amount: '14.9' }, null],
    ['nothing received', { amount: '0' }, PAYMENT_TEXTS.badAmount],
    ['an amount in words', { amount: 'cent' }, PAYMENT_TEXTS.badAmount],
    ['a negative amount', { amount: '-10' }, PAYMENT_TEXTS.badAmount],
    ['a date still being typed', { paidOn: '2026-03' }, PAYMENT_TEXTS.badDate],
    ['a day that does not exist', { paidOn: '2026-02-30' }, PAYMENT_TEXTS.badDate],
    ['a day before 2000', { paidOn: '1999-12-31' }, PAYMENT_TEXTS.badDate],
  ])('checks %s', (_about, change, message) => {
    const checked = checkPayment({ paidOn: '2026-03-20', method: 'CHEQUE', amount: '90', ...change });
    expect(checked.ok ? null : checked.message).toBe(message);
  });

  it('sends the amount in cents', () => {
    expect(checkPayment({ paidOn: '2026-03-20', method: 'CARTE', amount: '14,9' })).toEqual({
      ok: true,
      body: { paidOn: '2026-03-20', method: 'CARTE', amountCents: 1490 },
    });
  });
});

describe('the credit note form', () => {
  const boiler = line({
    id: '3f0c1c36-1b2a-4c55-9d1e-000000000002',
    label: 'Pose',
    unit: 'HEURE',
    creditableQtyMilli: 1500,
  });
  const stocked = line({ stocked: true });
  const gone = line({ id: '3f0c1c36-1b2a-4c55-9d1e-000000000003', label: 'Déplacement', creditableQtyMilli: 0 });
  const invoice = issued({ lines: [stocked, boiler, gone] });
  const form = (change: Partial<CreditForm>): CreditForm => ({ ...emptyCreditForm(), mode: 'LIGNES', ...change });

  it('takes a deposit back whole, and offers the stock box when a line moved stock', () => {
    expect(creditModes(issued({ kind: 'ACOMPTE' })).map((m) => m.value)).toEqual(['TOUT']);
    expect(creditModes(invoice).map((m) => m.value)).toEqual(['TOUT', 'LIGNES']);
    expect(offersStockBack(invoice)).toBe(true);
    expect(offersStockBack(issued({ lines: [boiler, line({ ...gone, stocked: true })] }))).toBe(false);
  });

  it.each<[string, CreditForm, ReturnType<typeof checkCreditNote>]>([
    [
      'everything, the articles back, the reason trimmed',
      { ...emptyCreditForm(), backToStock: true, reason: '  Erreur de prix ' },
      { ok: true, body: { mode: 'TOUT', backToStock: true, reason: 'Erreur de prix' } },
    ],
    [
      'chosen quantities, only a stocked line back in stock',
      form({
        quantities: { [stocked.id]: ' 2 ', [boiler.id]: '0,5' },
        lineStock: { [stocked.id]: true, [boiler.id]: true },
      }),
      {
        ok: true,
        body: {
          mode: 'LIGNES',
          lines: [
            { lineId: stocked.id, qtyMilli: 2000, backToStock: true },
            { lineId: boiler.id, qtyMilli: 500, backToStock: false },
          ],
          reason: null,
        },
      },
    ],
    [
      'more than is left',
      form({ quantities: { [stocked.id]: '3' } }),
      { ok: false, message: 'Pour « Radiateur », il reste au plus 2 pièces à reprendre.' },
    ],
    [
      'a quantity that does not read',
      form({ quantities: { [boiler.id]: 'deux' } }),
      { ok: false, message: 'Quantité illisible pour « Pose ».' },
    ],
    [
      'a quantity of nothing',
      form({ quantities: { [boiler.id]: '0' } }),
      { ok: false, message: 'Quantité illisible pour « Pose ».' },
    ],
    [
      'a fraction of a piece',
      form({ quantities: { [stocked.id]: '1,5' } }),
      { ok: false, message: 'Quantité illisible pour « Radiateur ».' },
    ],
    [
      'every field empty',
      form({ quantities: { [stocked.id]: '  ' } }),
      { ok: false, message: 'Indiquez la quantité à reprendre sur au moins une ligne.' },
    ],
    [
      'a reason on two lines',
      { ...emptyCreditForm(), reason: 'Erreur\nde prix' },
      { ok: false, message: 'Le motif doit tenir sur une ligne, en 300 caractères au plus.' },
    ],
  ])('checks %s', (_about, f, expected) => {
    expect(checkCreditNote(invoice, f)).toEqual(expected);
  });
});
