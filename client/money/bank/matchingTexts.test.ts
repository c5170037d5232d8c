import { describe, expect, it } from 'vitest';
import { matchedText, matchingTitle, otherInvoiceAmount, proposalText, signedAmount } from './matchingTexts';

describe('the words of the matching screen', () => {
  it.each([
    [12000, '+ 120,00 €'],
    [-6240, '− 62,40 €'],
    [-123456, '− 1 234,56 €'],
  ])('signs %i as %s', (cents, text) => {
    expect(signedAmount(cents)).toBe(text);
  });

  it.each([
    [
      { kind: 'PAIEMENT_CREE', invoiceNumber: 'F-2026-0014', clientName: 'SCI Les Tilleuls', restCents: 35000 },
      'Facture F-2026-0014 · SCI Les Tilleuls · reste 350,00 €',
    ],
    [
      { kind: 'PAIEMENT_RELIE', invoiceNumber: 'F-2026-0012', paidOn: '2026-10-02' },
      'Déjà noté à la main le 02/10/2026 (F-2026-0012)',
    ],
    [
      { kind: 'PAIEMENT_RELIE', invoiceNumber: null, paidOn: '2026-10-02' },
      'Déjà noté à la main le 02/10/2026 (la facture)',
    ],
    [{ kind: 'RECETTE_SANS_FACTURE' }, 'Aucune facture ne correspond'],
    [{ kind: 'TVA', paidUntil: '2026-09-30' }, "TVA payée jusqu'au 30/09/2026"],
  ] as const)('proposal %o reads %s', (proposal, text) => {
    expect(proposalText(proposal)).toBe(text);
  });

  it.each([
    ['PAIEMENT_CREE', 'F-2026-0001', 'Paiement noté sur F-2026-0001'],
    ['PAIEMENT_CREE', null, 'Paiement noté sur la facture'],
    ['PAIEMENT_RELIE', null, 'Relié au paiement de la facture'],
    ['RECETTE_SANS_FACTURE', null, 'Recette sans facture'],
    ['URSSAF', null, 'Cotisations URSSAF payées'],
    ['TVA', null, 'TVA payée'],
    ['IGNOREE', null, 'Ignorée'],
  ])('a %s match reads its text', (kind, number, text) => {
    expect(matchedText(kind, number)).toBe(text);
  });

  it('notes the smaller of the operation and the rest on another invoice', () => {
    expect(otherInvoiceAmount(30000, 12000)).toBe(12000);
    expect(otherInvoiceAmount(5000, 12000)).toBe(5000);
  });

  it('counts the operations shown in its title once loaded', () => {
    expect(matchingTitle(null)).toBe('À pointer');
    expect(matchingTitle(3)).toBe('À pointer (3)');
  });
});
