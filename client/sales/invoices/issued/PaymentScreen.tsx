import { useState } from 'react';
import { formatAmount, PAYMENT_METHOD_LABELS, PAYMENT_METHODS, type Invoice, type PaymentMethod } from '../../../core';
import { useDeferred, useFrame } from '../../../frame';
import { Actions, Button, Message, PageTitle, SelectField, TextField } from '../../../ui';
import { DateInput } from '../DateInput';
import { organizationToday } from '../organizationToday';
import { checkPayment, paymentFormFor, type PaymentForm } from './paymentForm';
import { paymentOperationId, schedulePayment } from './scheduleChanges';

const METHOD_OPTIONS = PAYMENT_METHODS.map((m) => ({ value: m, label: PAYMENT_METHOD_LABELS[m] }));

// "Le client a payé {number}": a payment received, held 5 seconds on the strip once valid.
export function PaymentScreen({ invoice }: { invoice: Invoice }) {
  const { frame } = useFrame();
  const deferred = useDeferred();
  const [form, setForm] = useState<PaymentForm>(() => paymentFormFor(invoice, organizationToday(frame)));
  const [error, setError] = useState<string | null>(null);
  const change = (patch: Partial<PaymentForm>) => setForm((f) => ({ ...f, ...patch }));
  const waiting = deferred.isPending(paymentOperationId(invoice.id));
  const back = () => frame.go({ name: 'facture-emise', invoice });

  const save = () => {
    const checked = checkPayment(form);
    if (!checked.ok) return setError(checked.message);
    schedulePayment(frame, invoice, checked.body);
    back();
  };

  return (
    <div className="frame-page" data-screen="facture-paye">
      <PageTitle>Le client a payé {invoice.number ?? ''}</PageTitle>
      <p>Reste à payer : {formatAmount(invoice.balanceCents)}</p>
      {error ? <Message tone="warning">{error}</Message> : null}
      <DateInput label="Date du paiement" value={form.paidOn} onChange={(paidOn) => change({ paidOn })} />
      <SelectField
        label="Moyen de paiement"
        value={form.method}
        options={METHOD_OPTIONS}
        onChange={(method) => change({ method: method as PaymentMethod })}
      />
      <TextField
        label="Montant reçu (€)"
        inputMode="text"
        value={form.amount}
        onChange={(amount) => change({ amount })}
      />
      <Actions>
        <Button variant="primary" isDisabled={waiting} onPress={save}>
          Enregistrer le paiement
        </Button>
        <Button onPress={back}>Retour à la facture</Button>
      </Actions>
    </div>
  );
}
