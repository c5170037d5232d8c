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
}) {
  const [picking, setPicking] = useState(false);
  // Rows get stable callbacks that read the latest lines, so typing in one row leaves the others alone.
  const latest = useRef({ lines, onChange });
  latest.current = { lines, onChange };

  const onLine = useCallback((key: string, change: Partial<EditedLine>) => {
    const { lines: now, onChange: emit } = latest.current;
    emit(now.map((l) => (l.key === key ? { ...l, ...change } : l)));
  }, []);
  const onRemove = useCallback((key: string) => {
    const { lines: now, onChange: emit } = latest.current;
    emit(now.filter((l) => l.key !== key));
  }, []);

  const add = (line: EditedLine) => onChange([...lines, line]);
  return (
    <section className="lines" aria-label="Lignes">
      <h2 className="lines__heading">{LINES_HEADING[kind]}</h2>
      {lines.length === 0 ? <p className="lines__empty">Aucune ligne pour l'instant.</p> : null}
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
          <Button isDisabled={isDisabled} onPress={() => add(freeLine(kind, vat))}>
            + Ligne libre
          </Button>
        </Actions>
      ) : null}
    </section>
  );
}
