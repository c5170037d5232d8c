import { useState } from 'react';
import { Form } from 'react-aria-components';
import { formatQuantityUnit, unitWords } from '../../core';
import { Actions, Button, Message, PageTitle, TextField } from '../../ui';
import { useFrame, BackButton } from '../../frame';
import type { CatalogItem } from './catalogItem';
import { scheduleStockEntry } from './scheduleStockEntry';
import { checkEntry, differenceText, type StockMode } from './stockEntry';
import './catalog.css';

export function StockEntryScreen({ item, mode }: { item: CatalogItem; mode: StockMode }) {
  const { frame } = useFrame();
  const [quantity, setQuantity] = useState('');
  const [note, setNote] = useState('');
  const [error, setError] = useState<string | null>(null);
  const physical = item.stock?.physicalMilli ?? 0;
  const difference = mode === 'recount' ? differenceText(quantity, item.unit, physical) : null;

  const save = () => {
    const checked = checkEntry(quantity, item.unit, mode);
    if (!checked.ok) {
      setError(checked.error);
      return;
    }
    scheduleStockEntry(frame, item, mode, checked.quantity, note.trim());
    frame.go({ name: 'fiche', item });
  };

  return (
    <div className="frame-page" data-screen="saisie">
      <PageTitle subtitle={item.label}>{mode === 'reception' ? 'Réception' : "J'ai recompté"}</PageTitle>
      {error ? <Message tone="warning">{error}</Message> : null}
      <Form
        className="item-form"
        onSubmit={(event) => {
          event.preventDefault();
          save();
        }}
      >
        <TextField
          label={`${mode === 'reception' ? 'Combien en avez-vous reçu ?' : 'Combien en avez-vous vraiment ?'} (${unitWords(item.unit).plural})`}
          value={quantity}
          maxLength={20}
          autoFocus
          onChange={setQuantity}
        />
        {mode === 'recount' ? <p>Enregistré aujourd'hui : {formatQuantityUnit(physical, item.unit)}</p> : null}
        {difference ? <p>{difference}</p> : null}
        <TextField label="Note (facultatif)" value={note} maxLength={200} onChange={setNote} />
        <Actions>
          <Button variant="primary" type="submit">
            Enregistrer
          </Button>
        </Actions>
      </Form>
      <BackButton onPress={() => frame.go({ name: 'fiche', item })} />
    </div>
  );
}
