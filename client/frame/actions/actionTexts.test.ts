import { describe, expect, it } from 'vitest';
import { contractCases } from '../../core/testing/contractCases';
import type { Action } from './actionContract';
import {
  attachmentLines,
  countMarkers,
  describeAction,
  failureHint,
  failureReason,
  isAdjustable,
  textAsSent,
} from './actionTexts';
import { slotText } from './slotText';

const base = { to: 'durand@exemple.fr', subject: 'Votre devis', text: 'Bonjour' };
const named = { ...base, toName: 'Mme Durand' };
const a = (kind: Action['kind'], payload: Record<string, unknown>, extra: Partial<Action> = {}) =>
  ({ kind, payload: { ...base, ...payload }, outcome: null, linkUrl: null, ...extra }) as Action;

describe('short descriptions', () => {
  it.each([
    [
      a('QUOTE_EMAIL', { ...named, quoteNumber: 'D-2026-0042', totalTtcCents: 123456 }),
      'Devis D-2026-0042 à Mme Durand — 1 234,56 € TTC',
    ],
    [
      a('INVOICE_EMAIL', { invoiceNumber: 'F-2026-0007', totalTtcCents: 5000 }),
      'Facture F-2026-0007 à durand@exemple.fr — 50,00 € TTC',
    ],
    [
      a('INVOICE_EMAIL', { invoiceNumber: 'A-2026-0002', totalTtcCents: 5000 }),
      'Avoir A-2026-0002 à durand@exemple.fr — 50,00 € TTC',
    ],
    [
      a('INVOICE_REMINDER', { ...named, invoiceNumber: 'F-2026-0007', step: 2, balanceCents: 120000 }),
      'Relance 2/3 · Facture F-2026-0007 à Mme Durand — 1 200,00 € restant',
    ],
    [a('DOCUMENT_EMAIL', { fileName: 'Contrat.pdf' }), 'Document signé à durand@exemple.fr — Contrat.pdf'],
    [a('REQUEST_REPLY', { subject: 'Votre demande' }), 'Réponse à durand@exemple.fr — Votre demande'],
    [a('DEPOT_EMAIL', { variant: 'RELANCE', subject: 'Pièces' }), 'Rappel des pièces à durand@exemple.fr — Pièces'],
    [a('DEPOT_EMAIL', { variant: 'LIEN', subject: 'Pièces' }), 'Lien de dépôt à durand@exemple.fr — Pièces'],
    [a('EMAIL', { toName: '' }), 'Email à durand@exemple.fr — Votre devis'],
  ])('%#: %s', (action, text) => expect(describeAction(action)).toBe(text));
});

describe('failed sendings', () => {
  it.each([
    ['REFUSE', "Pas parti : adresse ou contenu refusé par le service d'envoi."],
    ['INCERTAIN', 'Envoi non confirmé : vérifiez avant de renvoyer.'],
    ['ERREUR', "Pas parti : l'envoi n'a pas pu se faire."],
    [null, "Pas parti : l'envoi n'a pas pu se faire."],
  ] as const)('reason of %s', (outcome, text) => expect(failureReason(outcome)).toBe(text));

  it.each([
    [
      a('QUOTE_EMAIL', { quoteNumber: 'D-2026-0042' }),
      'Pièce jointe : Devis-D-2026-0042.pdf. Pour réessayer, ouvrez le devis et choisissez « Envoyer au client ».',
    ],
    [
      a('INVOICE_EMAIL', { invoiceNumber: 'A-2026-0002' }),
      'Pièce jointe : Avoir-A-2026-0002.pdf. Pour réessayer, ouvrez la facture et choisissez « Envoyer au client ».',
    ],
    [
      a('DOCUMENT_EMAIL', { fileName: 'Bail.pdf' }),
      'Pièce jointe : Bail.pdf. Pour réessayer, ouvrez le document et choisissez « Envoyer ».',
    ],
    [
      a('INVOICE_REMINDER', {}, { outcome: 'REFUSE' }),
      "Corrigez l'email du client dans sa fiche : la relance sera préparée de nouveau.",
    ],
    [a('INVOICE_REMINDER', {}, { outcome: 'INCERTAIN' }), 'Vérifiez auprès du client avant de le relancer de nouveau.'],
    [
      a('INVOICE_REMINDER', {}, { outcome: 'ERREUR' }),
      'La facture a changé : la relance sera préparée de nouveau si elle est toujours due.',
    ],
    [a('EMAIL', {}), null],
  ])('hint %#', (action, text) => expect(failureHint(action)).toBe(text));
});

describe('check before sending', () => {
  it('shows the reminder attachment and balance, the quote attachment and amount', () => {
    expect(attachmentLines(a('INVOICE_REMINDER', { invoiceNumber: 'F-2026-0007', balanceCents: 990 }))).toEqual([
      { label: 'Pièce jointe :', value: 'Facture-F-2026-0007.pdf' },
      { label: 'Reste à payer :', value: '9,90 €' },
    ]);
    expect(attachmentLines(a('QUOTE_EMAIL', { quoteNumber: 'D-2026-0001', totalTtcCents: 0 }))).toEqual([
      { label: 'Pièce jointe :', value: 'Devis-D-2026-0001.pdf' },
      { label: 'Montant :', value: '0,00 € TTC' },
    ]);
  });

  it('puts the folder link in place of its marker, and only a folder e-mail with a link may be adjusted', () => {
    const folder = a('DEPOT_EMAIL', { text: 'Déposez ici : [lien du dossier]' }, { linkUrl: 'https://d.exemple.fr/x' });
    expect(textAsSent(folder)).toBe('Déposez ici : https://d.exemple.fr/x');
    expect(isAdjustable(folder)).toBe(true);
    expect(isAdjustable({ ...folder, linkUrl: null })).toBe(false);
    expect(isAdjustable(a('QUOTE_EMAIL', {}))).toBe(false);
    expect(isAdjustable(a('INVOICE_REMINDER', {}))).toBe(true);
    expect(textAsSent(a('EMAIL', { text: '[lien du dossier]' }))).toBe('[lien du dossier]');
  });
});

describe('proposed slot', () => {
  it.each([
    [{ date: '2027-03-01', debut: '09:05', fin: '10:30' }, 'lundi 1er mars, de 9 h 05 à 10 h 30'],
    [{ date: '2026-12-22', debut: '14:00', fin: '18:00' }, 'mardi 22 décembre, de 14 h 00 à 18 h 00'],
    [{ date: '2027-03-01', debut: '08:00', fin: '17:00', jours: 3 }, '3 jours à partir du lundi 1er mars, 8 h 00'],
  ])('%o', (slot, text) => expect(slotText(slot)).toBe(text));
});

describe('folder link marker, from the shared cases', () => {
  it.each(contractCases<{ text: string; markers: number }>('folder_link_marker'))(
    '$text holds $markers',
    ({ text, markers }) => {
      expect(countMarkers(text)).toBe(markers);
    },
  );
});
