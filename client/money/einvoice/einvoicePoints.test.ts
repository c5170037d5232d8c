import { describe, expect, it } from 'vitest';
import { declarationPoint, receivedPoint, refusedGroupName, refusedPoints } from './einvoicePoints';

describe('the point of supplier invoices to look at', () => {
  it.each([
    [0, null],
    [1, '1 facture fournisseur à regarder'],
    [3, '3 factures fournisseurs à regarder'],
  ])('%i to look at', (n, title) => {
    expect(receivedPoint(n)?.title ?? null).toBe(title);
  });
});

describe('the reporting point', () => {
  it.each([
    ['RYTHME_TVA', null, 'Précisez votre rythme de TVA', 'pending', 'declaration:RYTHME_TVA:', 'Préciser'],
    [
      'BLOQUE',
      'REFUS_ADMINISTRATION',
      "Une déclaration a été refusée par l'administration",
      'warning',
      'declaration:BLOQUE:REFUS_ADMINISTRATION',
      'Voir',
    ],
    ['BLOQUE', 'EN_RETARD', 'Une déclaration est en retard', 'warning', 'declaration:BLOQUE:EN_RETARD', 'Voir'],
    [
      'BLOQUE',
      'REFUS_PLATEFORME',
      "Une déclaration n'est pas partie",
      'warning',
      'declaration:BLOQUE:REFUS_PLATEFORME',
      'Voir',
    ],
  ] as const)('%s %s', (state, blockedBy, title, tone, subject, label) => {
    const point = declarationPoint({ state, blockedBy });
    expect(point).toMatchObject({ title, tone, subject, action: { label } });
    expect(point?.action).toMatchObject({ screen: { name: 'declarations', back: 'accueil' } });
  });

  it.each(['A_JOUR', 'AVANT_DEPART', 'TERRITOIRE', 'NON_BRANCHE'] as const)('none when %s', (state) => {
    expect(declarationPoint({ state, blockedBy: null })).toBeNull();
  });
});

describe('refused own invoices', () => {
  it('one point each, opening its invoice', () => {
    const points = refusedPoints({ labels: ['REFUSEE', 'REJETEE'], firstId: 'a', ids: ['a', 'b'] });
    expect(points.map((p) => [p.title, p.subject, p.action])).toEqual([
      ['1 facture refusée par un client', 'invoice:a', { label: 'Voir', to: 'invoice', invoiceId: 'a' }],
      ['1 facture rejetée par la plateforme', 'invoice:b', { label: 'Voir', to: 'invoice', invoiceId: 'b' }],
    ]);
  });

  it.each([
    [['REFUSEE', 'REFUSEE'], '2 factures refusées par des clients'],
    [['REFUSEE', 'REJETEE', 'REJETEE'], '3 factures refusées ou rejetées'],
  ])('counted in one point without their ids: %j', (labels, title) => {
    const points = refusedPoints({ labels, firstId: null, ids: [] });
    expect(points).toHaveLength(1);
    expect(points[0]).toMatchObject({ title, action: { to: 'screen', screen: { name: 'factures' } } });
  });

  it.each([
    [['REFUSEE'], 'facture refusée par un client'],
    [['REJETEE'], 'facture refusée ou rejetée'],
    [['REFUSEE', 'REFUSEE'], 'factures refusées par des clients'],
    [['REFUSEE', 'REJETEE'], 'factures refusées ou rejetées'],
  ])('group name of %j', (labels, name) => {
    expect(refusedGroupName(labels)).toBe(name);
  });
});
