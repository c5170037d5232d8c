import { useEffect, useState } from 'react';
import { isApiError } from '../../core';
import { useCall, useFrame, BackButton, type Screen } from '../../frame';
import { Actions, Button, Checkbox, Message, PageTitle, SelectField, TextField } from '../../ui';
import {
  checkInvoiceSettings,
  counterNoted,
  invoiceSettingsForm,
  parseCounterStart,
  paymentDayChoices,
  SETTINGS_TEXTS,
  type InvoiceSettingsAnswer,
  type InvoiceSettingsForm,
} from './settingsForms';

// "Réglages des factures": payment terms, legal sentences, VAT number, company
// mentions, and once a year the number invoices continue from.
export function InvoiceSettingsScreen({ back }: { back: Screen }) {
  const { frame } = useFrame();
  const [loaded, setLoaded] = useState<InvoiceSettingsAnswer | null>(null);
  const [form, setForm] = useState<InvoiceSettingsForm | null>(null);
  const call = useCall('facture');
  const { busy, error, setError } = call;
  const [counterText, setCounterText] = useState('');
  const [counterInfo, setCounterInfo] = useState<string | null>(null);
  const counter = useCall('facture');
  const counterError = counter.error;

  useEffect(() => {
    void call.read(
      () => frame.core.api.invoiceSettings(),
      (settings) => {
        setLoaded(settings);
        setForm(invoiceSettingsForm(settings));
      },
    );
    // Read once when the screen opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame]);

  const set = (change: Partial<InvoiceSettingsForm>) => setForm((f) => (f ? { ...f, ...change } : f));
  const save = async () => {
    if (!form) return;
    const checked = checkInvoiceSettings(form);
    if (!checked.ok) return setError(checked.error);
    await call.run(
      () => frame.core.api.saveInvoiceSettings(checked.body),
      () => {
        frame.showNotice(SETTINGS_TEXTS.saved, 'ok');
        frame.go(back);
      },
    );
  };
  const setCounter = async () => {
    const lastNumber = parseCounterStart(counterText);
    setCounterInfo(null);
    if (lastNumber === null) return counter.setError(SETTINGS_TEXTS.counter);
    await counter.run(() => frame.core.api.setCounterStart(lastNumber), {
      done: (answer) => {
        setLoaded(answer);
        setCounterInfo(counterNoted(lastNumber));
      },
      failure: (failure) =>
        isApiError(failure) && failure.code === 'NUMEROTATION_DEJA_COMMENCEE'
          ? SETTINGS_TEXTS.counterClosed
          : frame.core.errorMessage(failure, 'facture'),
    });
  };

  return (
    <div className="frame-page" data-screen="reglages-factures">
      <PageTitle>Réglages des factures</PageTitle>
      {error ? <Message tone="warning">{error}</Message> : null}
      {form && loaded ? (
        <>
          <SelectField
            label="Délai de paiement par défaut"
            value={String(form.paymentDays)}
            options={paymentDayChoices(loaded.paymentDays).map((c) => ({ value: String(c.value), label: c.label }))}
            onChange={(value) => set({ paymentDays: Number(value) })}
          />
          <TextField
            label="Phrase sur les pénalités de retard"
            maxLength={300}
            value={form.latePenaltyText}
            onChange={(latePenaltyText) => set({ latePenaltyText })}
          />
          <TextField
            label="Remise pour paiement en avance"
            maxLength={200}
            value={form.discountText}
            onChange={(discountText) => set({ discountText })}
          />
          <h2>Votre numéro de TVA</h2>
          {loaded.vatNumber === null && loaded.proposedVatNumber !== null ? <p>{SETTINGS_TEXTS.proposedVat}</p> : null}
          <TextField
            label="Numéro de TVA intracommunautaire"
            placeholder="FR00123456789"
            maxLength={20}
            value={form.vatNumber}
            onChange={(vatNumber) => set({ vatNumber })}
          />
          <Checkbox isSelected={form.vatNumberConfirmed} onChange={(vatNumberConfirmed) => set({ vatNumberConfirmed })}>
            Je confirme ce numéro de TVA
          </Checkbox>
          <h2>Votre entreprise</h2>
          <TextField
            label="Capital (sociétés seulement, en euros)"
            inputMode="numeric"
            value={form.capitalText}
            onChange={(capitalText) => set({ capitalText })}
          />
          <TextField
            label="Immatriculation (facultatif, par exemple « RCS Saint-Denis 812 345 678 »)"
            maxLength={120}
            value={form.registration}
            onChange={(registration) => set({ registration })}
          />
          <Checkbox isSelected={form.vatOnDebits} onChange={(vatOnDebits) => set({ vatOnDebits })}>
            J'ai choisi de payer la TVA dès la facture (option sur les débits)
          </Checkbox>
          <Checkbox isSelected={form.approvedCenter} onChange={(approvedCenter) => set({ approvedCenter })}>
            Je suis membre d'un centre de gestion agréé
          </Checkbox>
          <Actions>
            <Button variant="primary" isDisabled={busy} onPress={() => void save()}>
              Enregistrer
            </Button>
          </Actions>
          {loaded.counterStartOpen ? (
            <section aria-label="Numérotation">
              <h2>Vous facturiez déjà avec un autre outil en {loaded.counterYear} ?</h2>
              <p>
                Indiquez le numéro de votre dernière facture de {loaded.counterYear} : Pelmar continuera à la suite,
                sans trou. Ce réglage se fait une seule fois, avant votre première facture de l'année.
              </p>
              {counterError ? <Message tone="warning">{counterError}</Message> : null}
              <TextField
                label="Numéro de ma dernière facture"
                inputMode="numeric"
                maxLength={6}
                value={counterText}
                onChange={setCounterText}
              />
              <Button onPress={() => void setCounter()}>Continuer la numérotation</Button>
            </section>
          ) : null}
          {counterInfo ? <Message tone="info">{counterInfo}</Message> : null}
        </>
      ) : null}
      <BackButton onPress={() => frame.go(back)} />
    </div>
  );
}
