import { useState } from 'react';
import { formatAmount, formatDepositPercent, type Invoice } from '../../core';
import { useCall, useFrame } from '../../frame';
import { Actions, Button, Message, PageTitle, RadioGroup, StatusLine, TextField } from '../../ui';
import { ConfirmDelete } from './ConfirmDelete';
import { DateInput } from './DateInput';
import { buildDepositInput, depositFormOf, depositPreview, type DepositForm, type DepositMode } from './depositForm';
import { INVOICE_TEXTS } from './invoiceTexts';
import './invoices.css';

// The deposit editor: how much of the accepted quote is asked now, saved when the owner goes on
// to check it.
export function DepositEditorScreen({ invoice }: { invoice: Invoice }) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const [form, setForm] = useState<DepositForm>(() => depositFormOf(invoice));
  const [error, setError] = useState<string | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const call = useCall('facture');
  const deposit = invoice.deposit;
  const set = (change: Partial<DepositForm>) => setForm((f) => ({ ...f, ...change }));

  const options: { value: DepositMode; label: string }[] = [];
  if (deposit?.quoteDepositBp != null)
    options.push({
      value: 'DEVIS',
      label: `L'acompte prévu au devis : ${formatDepositPercent(deposit.quoteDepositBp)}`,
    });
  options.push({
    value: 'POURCENTAGE',
    label: deposit?.quoteDepositBp != null ? 'Un autre pourcentage' : 'Un pourcentage du devis',
  });
  options.push({ value: 'MONTANT', label: 'Un montant' });
  const preview = depositPreview(form, invoice);

  const goOn = async () => {
    const built = buildDepositInput(form, invoice);
    if (!built.ok) return setError(built.error);
    setError(null);
    await call.run(
      () => api.saveDeposit(invoice.id, built.input),
      () => frame.go({ name: 'facture-apercu', id: invoice.id }),
    );
  };

  const remove = async () => {
    setConfirmDelete(false);
    await call.run(
      () => api.discardInvoice(invoice.id),
      () => {
        frame.showNotice(INVOICE_TEXTS.deleted, 'ok');
        frame.go({ name: 'factures' });
      },
    );
  };

  return (
    <div className="frame-page" data-screen="facture-acompte">
      <PageTitle>Acompte sur le devis {invoice.quote?.number ?? ''}</PageTitle>
      {(error ?? call.error) ? <Message tone="warning">{error ?? call.error}</Message> : null}
      <p className="invoice-preview__client">{invoice.client?.name ?? INVOICE_TEXTS.noClient}</p>
      {deposit ? (
        <>
          <p>
            Total du devis : {formatAmount(deposit.quoteTotalTtcCents)} TTC · Déjà demandé :{' '}
            {formatAmount(deposit.alreadyRequestedCents)}
          </p>
          <p>Reste à demander : {formatAmount(deposit.remainingCents)}</p>
        </>
      ) : null}
      <section className="invoice-editor__section" aria-label="Montant de l'acompte">
        <RadioGroup
          label="Combien demandez-vous ?"
          value={form.mode}
          options={options}
          onChange={(mode) => set({ mode })}
        />
        {form.mode === 'POURCENTAGE' ? (
          <TextField
            label="Pourcentage"
            inputMode="numeric"
            placeholder="30"
            value={form.percentText}
            onChange={(percentText) => set({ percentText })}
          />
        ) : null}
        {form.mode === 'MONTANT' ? (
          <TextField
            label="Montant TTC en euros"
            inputMode="numeric"
            placeholder="150,00"
            value={form.amountText}
            onChange={(amountText) => set({ amountText })}
          />
        ) : null}
        {preview ? (
          <StatusLine tone={preview.beyond ? 'pending' : 'muted'}>
            {preview.text}
            {preview.beyond ? INVOICE_TEXTS.beyondRemaining : ''}
          </StatusLine>
        ) : null}
        <DateInput
          label="Date de l'acompte"
          value={form.operationDate}
          onChange={(operationDate) => set({ operationDate })}
        />
      </section>
      <Actions>
        <Button variant="primary" isDisabled={call.busy} onPress={() => void goOn()}>
          Voir et émettre
        </Button>
        <Button isDisabled={call.busy} onPress={() => frame.go({ name: 'factures' })}>
          Retour à mes factures
        </Button>
        <Button variant="plain" isDisabled={call.busy} onPress={() => setConfirmDelete(true)}>
          Supprimer ce brouillon
        </Button>
      </Actions>
      <ConfirmDelete
        question={INVOICE_TEXTS.deleteDepositQuestion}
        keepLabel="Non"
        isOpen={confirmDelete}
        onClose={() => setConfirmDelete(false)}
        onConfirm={() => void remove()}
      />
    </div>
  );
}
