import { describe, expect, it } from 'vitest';
import { itemFields, itemInput, reconcileCategory, durationChoices } from './itemForm';
import { checkEntry, differenceText, movementLine } from './stockEntry';
import { distinctOffers, offerLabel, takeOverButton } from './offers';
import { stockStatus } from './stockStatus';
import { matchesQuery } from './catalogSearch';

const fields = (over: Partial<ReturnType<typeof itemFields>>) => ({
  ...itemFields(null),
  label: 'Robinet',
  priceText: '14,9',
  ...over,
});

describe('item form', () => {
  it.each([
    [{ label: '  ' }, 'Donnez un nom.'],
    [{ priceText: '14,999' }, 'Écrivez les prix en euros, par exemple 90 ou 14,90.'],
    [{ purchaseText: 'dix' }, 'Écrivez les prix en euros, par exemple 90 ou 14,90.'],
    [{ priceText: '1 000 000,01' }, 'Un prix ne peut pas dépasser 1 000 000 €.'],
    [{ purchaseText: '1000000,01' }, 'Un prix ne peut pas dépasser 1 000 000 €.'],
    [{ vatCategory: null }, 'Choisissez le taux de TVA.'],
    [{ restockText: '121' }, "Le délai pour en recevoir s'écrit en jours, de 0 à 120."],
    [{ restockText: '2,5' }, "Le délai pour en recevoir s'écrit en jours, de 0 à 120."],
  ])('refuses %j', (over, error) => {
    expect(itemInput(fields(over))).toEqual({ ok: false, error });
  });

  it('sends trimmed texts and cents, and leaves out what the kind or unit does not take', () => {
    expect(itemInput(fields({ reference: '  ', restockText: '', durationMinutes: 30 }))).toEqual({
      ok: true,
      input: {
        kind: 'ARTICLE',
        label: 'Robinet',
        reference: null,
        unit: 'PIECE',
        unitPriceCents: 1490,
        vatCategory: 'NORMAL',
        purchasePriceCents: null,
        onRequestLink: false,
        restockDays: null,
        durationMinutes: 30,
      },
    });
    const service = itemInput(
      fields({ kind: 'PRESTATION', unit: 'JOUR', restockText: '5', durationMinutes: 60, priceText: '1 000 000' }),
    );
    expect(service.ok && service.input).toMatchObject({
      restockDays: null,
      durationMinutes: null,
      unitPriceCents: 100_000_000,
    });
    const article = itemInput(fields({ restockText: ' 7 ' }));
    expect(article.ok && article.input.restockDays).toBe(7);
  });

  it('drops a category the options do not offer, and keeps a stored duration among the choices', () => {
    const vat = {
      status: 'ready' as const,
      vat: {
        confirmed: false,
        chargesVat: true,
        options: [{ category: 'NORMAL' as const, rateBp: 2000, label: 'Taux normal' }],
      },
    };
    expect(reconcileCategory('REDUIT', vat)).toBeNull();
    expect(reconcileCategory('NORMAL', vat)).toBe('NORMAL');
    expect(reconcileCategory('REDUIT', { status: 'failed' })).toBe('REDUIT');
    expect(durationChoices(75)).toEqual([15, 30, 45, 60, 75, 90, 120, 180, 240, 480]);
  });
});

describe('stock entries', () => {
  it.each([
    ['0', 'PIECE', 'reception', 'Écrivez une quantité, par exemple 10 ou 12,5.'],
    ['2,5', 'PIECE', 'reception', 'Cette unité se compte en nombres entiers.'],
    ['beaucoup', 'KG', 'recount', 'Écrivez une quantité, par exemple 10 ou 12,5.'],
  ] as const)('%s in %s (%s) is refused', (text, unit, mode, error) => {
    expect(checkEntry(text, unit, mode)).toEqual({ ok: false, error });
  });

  it('accepts a recount of zero and decimals where the unit counts them, keeping the text as typed', () => {
    expect(checkEntry('0', 'PIECE', 'recount')).toEqual({ ok: true, milli: 0, quantity: '0' });
    expect(checkEntry(' 2,5 ', 'KG', 'reception')).toEqual({ ok: true, milli: 2500, quantity: '2,5' });
  });

  it.each([
    ['8', 10_000, 'Écart : -2 pièces'],
    ['9', 10_000, 'Écart : -1 pièce'],
    ['12', 10_000, 'Écart : +2 pièces'],
    ['10', 10_000, 'Écart : 0 pièce'],
    ['x', 10_000, null],
  ])('recount %s with %i recorded: %s', (text, physical, expected) => {
    expect(differenceText(text, 'PIECE', physical)).toBe(expected);
  });

  it('writes history lines with the reserved delta for reservations', () => {
    const move = {
      id: 'm',
      kind: 'RESERVATION' as const,
      physicalDeltaMilli: 0,
      reservedDeltaMilli: 3000,
      note: null,
      userName: null,
      at: '2026-03-01T10:00:00.000Z',
    };
    expect(movementLine(move, 'PIECE', '01/03')).toBe('01/03 — Réservé pour un devis : +3 pièces');
    expect(
      movementLine({ ...move, kind: 'RECOMPTE', physicalDeltaMilli: -1500, userName: 'Camille' }, 'KG', '02/03'),
    ).toBe('02/03 — Recompte : -1,5 kg — Camille');
  });

  it.each([
    [{ state: 'DISPONIBLE', sellableMilli: 1500 }, 'KG', 'Disponible : 1,5 kg', 'ok'],
    [{ state: 'EPUISE', sellableMilli: 0 }, 'PIECE', 'Épuisé', 'neutral'],
    [{ state: 'A_COMMANDER', sellableMilli: -2000 }, 'PIECE', 'À commander : 2 pièces', 'pending'],
    [{ state: 'A_COMMANDER', sellableMilli: -2000, missingMilli: 5000 }, 'PIECE', 'À commander : 5 pièces', 'pending'],
    [{ state: 'A_VERIFIER', sellableMilli: -1000 }, 'PIECE', 'Stock à vérifier', 'pending'],
  ] as const)('stock %j', (s, unit, text, tone) => {
    expect(stockStatus({ physicalMilli: 0, reservedMilli: 0, ...s }, unit)).toEqual({ text, tone });
  });
});

describe('catalog search and taking over', () => {
  it('matches label or reference, lower-cased', () => {
    expect(matchesQuery({ label: 'Robinet Évier', reference: null }, ' évier ')).toBe(true);
    expect(matchesQuery({ label: 'Vis', reference: 'REF-12' }, 'ref-1')).toBe(true);
    expect(matchesQuery({ label: 'Vis', reference: null }, 'clou')).toBe(false);
  });

  it('takes each usual service once', () => {
    const offers = distinctOffers({
      memory: {
        offers: [
          { label: 'Pose', usualPriceCents: 9000 },
          { label: 'pose ', usualPriceCents: 1 },
          { label: 'Dépannage', usualPriceCents: null },
        ],
      },
    });
    expect(offers).toEqual([
      { label: 'Pose', usualPriceCents: 9000 },
      { label: 'Dépannage', usualPriceCents: null },
    ]);
    expect(offers.map(offerLabel)).toEqual(['Pose — 90,00 €', 'Dépannage — sans prix (0 €, à compléter ensuite)']);
    expect([takeOverButton(1), takeOverButton(3)]).toEqual(['Reprendre ma prestation', 'Reprendre mes 3 prestations']);
    expect(distinctOffers(null)).toEqual([]);
  });
});
