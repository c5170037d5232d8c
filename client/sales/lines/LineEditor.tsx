import { useCallback, useRef, useState } from 'react';
import { Actions, Button } from '../../ui';
import type { CatalogItem } from '../catalog';
import { CatalogPicker } from './CatalogPicker';
import { freeLine, lineFromItem, MAX_LINES, type DocumentKind, type EditedLine } from './editedLine';
import { LineRow } from './LineRow';
import type { VatState } from '../vat';
import './lines.css';

// The "Lignes" section of the quote and invoice editors. Lines stay text here;
// the editor writes them into its document only when every line passes
// checkLine (see linesToInput).

export const LINES_HEADING: Record<DocumentKind, string> = {
  quote: 'Ce que vous proposez',
  invoice: 'Ce que vous facturez',
};

export function LineEditor({
  kind,
  lines,
  onChange,
  vat,
  vatApplies,
  catalog,
  catalogError,
  isDisabled = false,
  revealErrors = false,
}: {
  kind: DocumentKind;
  lines: readonly EditedLine[];
  onChange: (lines: EditedLine[]) => void;
  vat: VatState;
  /** Whether VAT is charged, as the totals block decides it. */
  vatApplies: boolean;
  /** The active catalog for the picker; null while it loads. */
  catalog: readonly CatalogItem[] | null;
  catalogError?: string | null;
  isDisabled?: boolean;
  /** Every line shows its error, even one not typed in yet (the editor refused to go on). */
  revealErrors?: boolean;
}) {
  const [picking, setPicking] = useState(false);
  // The line added last by the user: it takes the focus and stays quiet until touched.
  const [freshKey, setFreshKey] = useState<string | null>(null);
  // Rows get stable callbacks that read the latest lines, so typing in one row leaves the others alone.
  const latest = useRef({ lines, onChange, kind, vat });
  latest.current = { lines, onChange, kind, vat };

  const onLine = useCallback((key: string, change: Partial<EditedLine>) => {
    const { lines: now, onChange: emit } = latest.current;
    emit(now.map((l) => (l.key === key ? { ...l, ...change } : l)));
  }, []);
  const onRemove = useCallback((key: string) => {
    const { lines: now, onChange: emit } = latest.current;
    emit(now.filter((l) => l.key !== key));
  }, []);

  const add = useCallback((line: EditedLine) => {
    const { lines: now, onChange: emit } = latest.current;
    if (now.length >= MAX_LINES) return;
    setFreshKey(line.key);
    emit([...now, line]);
  }, []);
  const addFree = useCallback(() => add(freeLine(latest.current.kind, latest.current.vat)), [add]);

  const columns = `lines${vatApplies ? ' lines--vat' : ''}${kind === 'invoice' ? ' lines--nature' : ''}`;
  return (
    <section className={columns} aria-label="Lignes">
      <h2 className="lines__heading">{LINES_HEADING[kind]}</h2>
      {lines.length === 0 ? <p className="lines__empty">Aucune ligne pour l'instant.</p> : null}
      {lines.length > 0 ? (
        // The grid's column heads, for the eye: each field keeps its own label for the ear.
        <div className="lines__head" aria-hidden="true">
          <span>Désignation</span>
          <span>Quantité</span>
          <span>Unité</span>
          <span>Prix HT (€)</span>
          {kind === 'invoice' ? <span>Nature</span> : null}
          {vatApplies ? <span>TVA</span> : null}
          <span className="lines__head-total">Total HT</span>
          <span />
        </div>
      ) : null}
      {lines.map((line, index) => (
        <LineRow
          key={line.key}
          line={line}
          index={index}
          kind={kind}
          vat={vat}
          vatApplies={vatApplies}
          isDisabled={isDisabled}
          onLine={onLine}
          onRemove={onRemove}
          fresh={line.key === freshKey}
          revealErrors={revealErrors}
          onEnterLast={index === lines.length - 1 && lines.length < MAX_LINES ? addFree : null}
        />
      ))}
      {picking ? (
        <CatalogPicker
          items={catalog}
          error={catalogError ?? null}
          onClose={() => setPicking(false)}
          onPick={(item) => {
            setPicking(false);
            add(lineFromItem(item, kind));
          }}
        />
      ) : null}
      {lines.length < MAX_LINES ? (
        <Actions>
          <Button isDisabled={isDisabled} onPress={() => setPicking(true)}>
            + Ajouter depuis mon catalogue
          </Button>
          <Button isDisabled={isDisabled} onPress={addFree}>
            + Ligne libre
          </Button>
        </Actions>
      ) : null}
    </section>
  );
}
