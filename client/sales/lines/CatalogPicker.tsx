import { useRef, useState, type KeyboardEvent } from 'react';
import { formatAmount } from '../../core';
import { Button, Card, List, TextField } from '../../ui';
import { matchesQuery, StockLine, type CatalogItem } from '../catalog';

// The active catalog offered to a document editor; choosing an item closes it. From the
// search field the keyboard drives it: Down goes into the list (where the arrows walk the
// items and Enter takes one), Enter takes the first item shown, Escape closes.

export function CatalogPicker({
  items,
  error,
  onPick,
  onClose,
}: {
  /** Null while the catalog loads. */
  items: readonly CatalogItem[] | null;
  error?: string | null;
  onPick: (item: CatalogItem) => void;
  onClose: () => void;
}) {
  const [query, setQuery] = useState('');
  const shown = (items ?? []).filter((item) => matchesQuery(item, query));
  const box = useRef<HTMLDivElement>(null);
  const pick = (item: CatalogItem) => {
    setQuery('');
    onPick(item);
  };
  const onSearchKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (!(event.target instanceof HTMLInputElement)) return;
    if (event.key === 'ArrowDown') {
      box.current?.querySelector<HTMLElement>('[role="row"]')?.focus();
      event.preventDefault();
    } else if (event.key === 'Enter') {
      event.preventDefault();
      if (shown[0]) pick(shown[0]);
    } else if (event.key === 'Escape') {
      onClose();
    }
  };
  return (
    <Card className="lines-picker" label="Mon catalogue">
      {error ? <p className="lines-picker__empty">{error}</p> : null}
      {items !== null && items.length === 0 ? (
        <p className="lines-picker__empty">Votre catalogue est vide. Ajoutez une ligne libre.</p>
      ) : null}
      {items !== null && items.length > 0 ? (
        <div className="lines-picker__body" ref={box} onKeyDown={onSearchKey}>
          <TextField label="Rechercher…" type="search" value={query} onChange={setQuery} autoFocus />
          <List
            label="Mon catalogue"
            entries={shown.map((item) => ({
              id: item.id,
              textValue: item.label,
              content: (
                <div className="lines-picker__entry">
                  <strong>{item.label}</strong>
                  <span>
                    <span className="amount">{formatAmount(item.unitPriceCents)}</span> HT
                  </span>
                  {item.stock ? <StockLine stock={item.stock} unit={item.unit} /> : null}
                </div>
              ),
            }))}
            onAction={(id) => {
              const item = items.find((i) => i.id === id);
              if (item) pick(item);
            }}
            emptyText={`Rien ne correspond à « ${query.trim()} ».`}
          />
        </div>
      ) : null}
      <Button variant="plain" onPress={onClose}>
        Fermer
      </Button>
    </Card>
  );
}
