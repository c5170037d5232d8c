import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';
import { freeLine, linesFromSaved, MAX_LINES, type EditedLine } from './editedLine';
import { LineEditor } from './LineEditor';
import { checkLine } from './checkLine';
import { liveTotals } from './liveTotals';
import type { VatState } from '../vat';

const vat: VatState = {
  status: 'ready',
  vat: { confirmed: true, chargesVat: true, options: [{ category: 'NORMAL', rateBp: 2000, label: 'Taux normal' }] },
};

function render(lines: EditedLine[], over: { vat?: VatState; vatApplies?: boolean; kind?: 'quote' | 'invoice' } = {}) {
  const html = renderToStaticMarkup(
    <LineEditor
      kind={over.kind ?? 'quote'}
      lines={lines}
      onChange={() => {}}
      vat={over.vat ?? vat}
      vatApplies={over.vatApplies ?? true}
      catalog={[]}
    />,
  );
  // Text content only, to read what the owner reads.
  return {
    html,
    text: html
      .replace(/<[^>]+>/g, ' ')
      .replace(/&#x27;/g, "'")
      .replace(/\s+/g, ' '),
  };
}

const line = (over: Partial<EditedLine>): EditedLine => ({ ...freeLine('quote', vat), label: 'Pose', ...over });

describe('line editor', () => {
  it('shows each line as it was typed, with its total or its error', () => {
    const { html, text } = render([
      line({ qtyText: '1,5', priceText: '19,99', unit: 'HEURE' }),
      line({ qtyText: '2,5', priceText: '3', unit: 'PIECE' }),
      line({ priceText: '0' }),
    ]);
    expect(text).toContain('Ce que vous proposez');
    expect(text).toContain('Ligne 1');
    expect(text).toContain('Total HT 29,99 €');
    expect(text).toContain('Cette unité se compte en nombres entiers.');
    expect(text).toContain('0 € — à vérifier');
    expect(html).toContain('value="19,99"');
    expect(html).toContain('value="1,5"');
    expect(text).toContain('+ Ajouter depuis mon catalogue');
  });

  it('loaded lines come back in their display form', () => {
    const [back] = linesFromSaved(
      [
        {
          catalogItemId: null,
          label: 'Pose',
          unit: 'HEURE',
          qtyMilli: 1_234_500,
          unitPriceCents: 1205,
          vatCategory: 'NORMAL',
        },
      ],
      'quote',
    );
    const { html } = render(back ? [back] : []);
    expect(html).toContain('value="1 234,5"');
    expect(html).toContain('value="12,05"');
  });

  it.each([
    {
      about: 'category not offered',
      vat,
      lines: [line({ vatCategory: 'REDUIT' })],
      shows: ['Taux à choisir', 'Taux normal — 20 %'],
      hides: [],
    },
    {
      about: 'options failed: only the line’s own category, labelled TVA',
      vat: { status: 'failed' } as VatState,
      lines: [line({})],
      shows: ['>TVA</option>'],
      hides: ['Taux normal'],
    },
  ])('TVA choice when $about', ({ vat: state, lines, shows, hides }) => {
    const { html } = render(lines, { vat: state });
    for (const s of shows) expect(html).toContain(s);
    for (const h of hides) expect(html).not.toContain(h);
  });

  it('no VAT choice when VAT is not charged; an invoice offers the nature', () => {
    const { text } = render([{ ...freeLine('invoice', vat), label: 'Pose' }], { vatApplies: false, kind: 'invoice' });
    expect(text).not.toContain('TVA');
    expect(text).toContain('Nature');
    expect(text).toContain('Ce que vous facturez');
  });

  // The editor offers a rate on a line only when the totals say VAT applies.
  it.each([
    { about: 'VAT charged', state: vat, shows: true },
    {
      about: 'under the VAT franchise',
      state: { status: 'ready', vat: { ...vat.vat, chargesVat: false } } as VatState,
      shows: false,
    },
  ])('a quote line under $about', ({ state, shows }) => {
    const lines = [line({ priceText: '90' })];
    const { vatApplies } = liveTotals({ kind: 'quote', lines, checks: lines.map(checkLine), vat: state });
    const { text } = render(lines, { vat: state, vatApplies });
    expect(text.includes('TVA')).toBe(shows);
    expect(text.includes('20 %')).toBe(shows);
  });

  it('no line says so; 200 lines offer no more', () => {
    expect(render([]).text).toContain("Aucune ligne pour l'instant.");
    const full = Array.from({ length: MAX_LINES }, (_, i) => line({ key: `k${i}` }));
    expect(render(full).text).not.toContain('+ Ligne libre');
  });
});
