// "Ajouter une recette": a sale or a service paid without invoice, held 5 seconds before it is sent.
import { useState } from 'react';
import { PAYMENT_METHODS, PAYMENT_METHOD_LABELS, todayLocal, type PaymentMethod } from '../../core';
import { BackButton, useFrame, type MicroProfile } from '../../frame';
import {
  Actions,
  Button,
  DateTimeField,
  FormGrid,
  Message,
  PageTitle,
  RadioGroup,
  SelectField,
  TextField,
} from '../../ui';
import { checkReceipt, emptyReceiptForm, rateOptions, type ReceiptForm } from './receiptForm';
import { scheduleReceipt } from './scheduleBooks';

const METHODS = PAYMENT_METHODS.map((m) => ({ value: m, label: PAYMENT_METHOD_LABELS[m] }));
const NO_PROFILE: MicroProfile = { chargesVat: false, mixed: false, sellsGoods: false, vatRates: [] };

export function ReceiptAddScreen() {
  const { frame, state } = useFrame();
  const profile = state.micro ?? NO_PROFILE;
  const [form, setForm] = useState<ReceiptForm>(() => emptyReceiptForm(profile, todayLocal()));
  const [error, setError] = useState<string | null>(null);
  const set = (changes: Partial<ReceiptForm>) => setForm((f) => ({ ...f, ...changes }));

  const add = () => {
    const checked = checkReceipt(form, todayLocal(), profile);
    if (!checked.ok) return setError(checked.message);
    scheduleReceipt(frame, checked.input);
    frame.go({ name: 'recettes' });
  };

  return (
    <div className="frame-page" data-screen="recette-ajout">
      <PageTitle>Ajouter une recette</PageTitle>
      <p>Une vente ou une prestation payée sans facture, par exemple au comptoir.</p>
      {error ? <Message tone="warning">{error}</Message> : null}
      <FormGrid>
        <DateTimeField label="Date" type="date" value={form.date} onChange={(date) => set({ date })} />
        <TextField
          label="Montant reçu (€)"
          inputMode="text"
          value={form.amount}
          onChange={(amount) => set({ amount })}
        />
        <SelectField
          label="Moyen de paiement"
          value={form.method}
          options={METHODS}
          onChange={(method) => set({ method: method as PaymentMethod })}
        />
        {profile.vatRates.length > 0 ? (
          <SelectField
            label="Taux de TVA compris dans ce montant"
            value={form.rate}
            options={rateOptions(profile.vatRates)}
            onChange={(rate) => set({ rate })}
          />
        ) : null}
        {profile.mixed ? (
          <RadioGroup<'BIEN' | 'SERVICE'>
            label="C'est…"
            value={form.nature === '' ? null : form.nature}
            onChange={(nature) => set({ nature })}
            options={[
              { value: 'BIEN', label: 'Une vente de marchandises' },
              { value: 'SERVICE', label: 'Une prestation' },
            ]}
          />
        ) : null}
        <TextField
          label="Client (facultatif)"
          placeholder="Client de passage"
          value={form.client}
          onChange={(client) => set({ client })}
        />
        <TextField
          label="Référence du justificatif (facultatif)"
          placeholder="Ticket n°…"
          value={form.reference}
          onChange={(reference) => set({ reference })}
        />
      </FormGrid>
      <Actions>
        <Button variant="primary" onPress={add}>
          Ajouter
        </Button>
      </Actions>
      <BackButton label="Retour à mes recettes" onPress={() => frame.go({ name: 'recettes' })} />
    </div>
  );
}
