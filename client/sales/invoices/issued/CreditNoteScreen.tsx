import { useState } from 'react';
import type { Invoice } from '../../../core';
import { useDeferred, useFrame } from '../../../frame';
import { Actions, Button, Checkbox, Message, PageTitle, RadioGroup, TextField } from '../../../ui';
import {
  checkCreditNote,
  creditableLines,
  creditModes,
  emptyCreditForm,
  leftText,
  offersStockBack,
  quantityPlaceholder,
  type CreditForm,
  type CreditMode,
} from './creditNoteForm';
import { creditOperationId, scheduleCreditNote } from './scheduleChanges';
import './issued.css';

// "Faire un avoir sur {number}": all that is left, or chosen quantities of chosen lines,
// held 5 seconds on the strip once the form is valid.
export function CreditNoteScreen({ invoice }: { invoice: Invoice }) {
  const { frame } = useFrame();
  const deferred = useDeferred();
  const [form, setForm] = useState<CreditForm>(emptyCreditForm);
  const [error, setError] = useState<string | null>(null);
  const change = (patch: Partial<CreditForm>) => setForm((f) => ({ ...f, ...patch }));
  const waiting = deferred.isPending(creditOperationId(invoice.id));
  const back = () => frame.go({ name: 'facture-emise', invoice });

  const issue = () => {
    const checked = checkCreditNote(invoice, form);
    if (!checked.ok) return setError(checked.message);
    scheduleCreditNote(frame, invoice, checked.body);
    back();
  };

  return (
    <div className="frame-page" data-screen="facture-avoir">
      <PageTitle>Faire un avoir sur {invoice.number ?? ''}</PageTitle>
      {error ? <Message tone="warning">{error}</Message> : null}
      <RadioGroup<CreditMode>
        label="Que voulez-vous reprendre ?"
        value={form.mode}
        options={creditModes(invoice)}
        onChange={(mode) => change({ mode })}
      />
      {form.mode === 'TOUT' && offersStockBack(invoice) ? (
        <Checkbox isSelected={form.backToStock} onChange={(backToStock) => change({ backToStock })}>
          Les articles reviennent en stock
        </Checkbox>
      ) : null}
      {form.mode === 'LIGNES'
        ? creditableLines(invoice).map((line) => (
            <div key={line.id} role="group" aria-label={line.label} className="credit-note__line">
              <p>
                <strong>{line.label}</strong>
              </p>
              <p>{leftText(line)}</p>
              <TextField
                label="Quantité à reprendre"
                placeholder={quantityPlaceholder(line)}
                value={form.quantities[line.id] ?? ''}
                onChange={(typed) => change({ quantities: { ...form.quantities, [line.id]: typed } })}
              />
              {line.stocked ? (
                <Checkbox
                  isSelected={!!form.lineStock[line.id]}
                  onChange={(ticked) => change({ lineStock: { ...form.lineStock, [line.id]: ticked } })}
                >
                  Revient en stock
                </Checkbox>
              ) : null}
            </div>
          ))
        : null}
      <TextField
        label="Motif (facultatif, imprimé sur l'avoir)"
        value={form.reason}
        maxLength={300}
        onChange={(reason) => change({ reason })}
      />
      <Actions>
        <Button variant="primary" isDisabled={waiting} onPress={issue}>
          Émettre l'avoir
        </Button>
        <Button onPress={back}>Retour à la facture</Button>
      </Actions>
    </div>
  );
}
