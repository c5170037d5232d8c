// A page that mounts the line editor and its totals alone, for the browser tests
// and the benchmark: `?lines=N` starts with N filled lines, `?saved=1` with saved lines.
import { StrictMode, useMemo, useState } from 'react';
import { createRoot } from 'react-dom/client';
import type { CatalogItem } from '../../catalog';
import { checkLine } from '../checkLine';
import { freeLine, linesFromSaved, linesToInput, type EditedLine, type SavedLine } from '../editedLine';
import { LineEditor } from '../LineEditor';
import { liveTotals } from '../liveTotals';
import { TotalsBlock } from '../TotalsBlock';
import type { VatState } from '../../vat';
import type { LinesFixture } from './linesFixture';
import '../../../assets/app.css';

const vat: VatState = {
  status: 'ready',
  vat: {
    confirmed: true,
    chargesVat: true,
    options: [
      { category: 'NORMAL', rateBp: 2000, label: 'Taux normal' },
      { category: 'REDUIT', rateBp: 550, label: 'Taux réduit' },
    ],
  },
};

const item = (id: string, label: string, over: Partial<CatalogItem>): CatalogItem => ({
  id,
  kind: 'ARTICLE',
  label,
  reference: null,
  unit: 'PIECE',
  unitPriceCents: 1490,
  vatCategory: 'REDUIT',
  purchasePriceCents: null,
  archived: false,
  hasMovements: true,
  onRequestLink: false,
  restockDays: null,
  durationMinutes: null,
  stock: { physicalMilli: 8000, reservedMilli: 0, sellableMilli: 8000, state: 'DISPONIBLE' },
  ...over,
});
const catalog = [
  item('00000000-0000-4000-8000-000000000001', 'Robinet mitigeur', { reference: 'RM-12' }),
  item('00000000-0000-4000-8000-000000000002', 'Pose sanitaire', {
    kind: 'PRESTATION',
    unit: 'HEURE',
    unitPriceCents: 4500,
    vatCategory: 'NORMAL',
    stock: null,
  }),
];

export const SAVED: SavedLine[] = [
  {
    catalogItemId: null,
    label: 'Pose',
    unit: 'HEURE',
    qtyMilli: 1_234_500,
    unitPriceCents: 1999,
    vatCategory: 'NORMAL',
  },
  {
    catalogItemId: catalog[0]!.id,
    label: 'Robinet mitigeur',
    unit: 'PIECE',
    qtyMilli: 2000,
    unitPriceCents: 1490,
    vatCategory: 'REDUIT',
  },
];

function startLines(): EditedLine[] {
  const params = new URLSearchParams(location.search);
  if (params.get('saved') === '1') return linesFromSaved(SAVED, 'quote');
  const count = Number(params.get('lines') ?? '0');
  return Array.from({ length: count }, (_, i) => ({
    ...freeLine('quote', vat),
    label: `Ligne de travaux ${i + 1}`,
    qtyText: String((i % 7) + 1),
    priceText: `${100 + i},${String(i % 100).padStart(2, '0')}`,
    vatCategory: i % 3 === 0 ? 'REDUIT' : 'NORMAL',
  }));
}

let current: EditedLine[] = [];

function Harness() {
  const [lines, setLines] = useState<EditedLine[]>(startLines);
  current = lines;
  const totals = useMemo(() => liveTotals({ kind: 'quote', lines, checks: lines.map(checkLine), vat }), [lines]);
  return (
    <main style={{ maxWidth: 960, margin: '1rem auto' }}>
      <LineEditor kind="quote" lines={lines} onChange={setLines} vat={vat} vatApplies catalog={catalog} />
      <TotalsBlock totals={totals} />
    </main>
  );
}

declare global {
  interface Window {
    linesFixture: LinesFixture;
  }
}

window.linesFixture = {
  inputs: () => linesToInput(current),
  timeTotals(rounds) {
    // Timers are coarse in the browser (0.1 ms), so each sample times a batch of 50.
    const times: number[] = [];
    for (let r = 0; r < rounds; r += 1) {
      const start = performance.now();
      for (let i = 0; i < 50; i += 1)
        liveTotals({ kind: 'quote', lines: current, checks: current.map(checkLine), vat });
      times.push((performance.now() - start) / 50);
    }
    times.sort((a, b) => a - b);
    return times[Math.floor(times.length / 2)] ?? 0;
  },
};

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Harness />
  </StrictMode>,
);
document.title = 'prêt';
