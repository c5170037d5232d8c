import { useEffect, useState } from 'react';
import { readThrough, type OfflineSession } from '../../core';
import { useCall, useFrame, type Screen, BackButton } from '../../frame';
import { Actions, Button, Checkbox, Message, PageTitle, SelectField, TextField } from '../../ui';
import { depositChoices, type QuoteSettings } from '../quotes';
import { checkQuoteSettings, quoteSettingsForm, SETTINGS_TEXTS, type QuoteSettingsForm } from './settingsForms';

// "Réglages des devis": what every new quote starts from, and the mentions quotes carry.
export function QuoteSettingsScreen({ back }: { back: Screen }) {
  const { frame, state } = useFrame();
  const [loaded, setLoaded] = useState<QuoteSettings | null>(null);
  const [form, setForm] = useState<QuoteSettingsForm | null>(null);
  const call = useCall('general');
  const { busy, error, setError } = call;

  useEffect(() => {
    void call.read(
      () => frame.core.api.quoteSettings(),
      (settings) => {
        setLoaded(settings);
        setForm(quoteSettingsForm(settings));
      },
    );
    // Read once when the screen opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame]);

  const set = (change: Partial<QuoteSettingsForm>) => setForm((f) => (f ? { ...f, ...change } : f));
  const save = async () => {
    if (!loaded || !form) return;
    const checked = checkQuoteSettings(loaded, form);
    if (!checked.ok) return setError(checked.error);
    await call.run(
      async () => {
        await frame.core.api.saveQuoteSettings(checked.body);
        // New drafts made offline start from the device's copy: it follows at once.
        const session = state.session as OfflineSession | null;
        await readThrough(session, 'quote-settings', () => frame.core.api.quoteSettings()).catch(() => undefined);
      },
      () => {
        frame.showNotice(SETTINGS_TEXTS.saved, 'ok');
        frame.go(back);
      },
    );
  };

  return (
    <div className="frame-page" data-screen="reglages-devis">
      <PageTitle>Réglages des devis</PageTitle>
      {error ? <Message tone="warning">{error}</Message> : null}
      {form ? (
        <>
          <TextField
            label="Validité d'un devis (jours)"
            inputMode="numeric"
            maxLength={3}
            value={form.validityText}
            onChange={(validityText) => set({ validityText })}
          />
          <SelectField
            label="Acompte demandé"
            value={form.depositBp === null ? '' : String(form.depositBp)}
            options={depositChoices(form.depositBp).map((c) => ({
              value: c.value === null ? '' : String(c.value),
              label: c.label,
            }))}
            onChange={(value) => set({ depositBp: value === '' ? null : Number(value) })}
          />
          <TextField
            label="Conditions de paiement"
            maxLength={300}
            value={form.paymentTerms}
            onChange={(paymentTerms) => set({ paymentTerms })}
          />
          <Checkbox isSelected={form.freeQuote} onChange={(freeQuote) => set({ freeQuote })}>
            Écrire « Devis gratuit » sur mes devis
          </Checkbox>
          <h2>Assurance professionnelle (facultatif)</h2>
          <p>Affichée sur vos devis si vous la remplissez. Obligatoire pour certains métiers du bâtiment.</p>
          <TextField
            label="Assureur"
            maxLength={120}
            value={form.insurerName}
            onChange={(insurerName) => set({ insurerName })}
          />
          <TextField
            label="Numéro de contrat"
            maxLength={120}
            value={form.insurancePolicy}
            onChange={(insurancePolicy) => set({ insurancePolicy })}
          />
          <TextField
            label="Zone couverte"
            placeholder="Par exemple : France métropolitaine"
            maxLength={120}
            value={form.insuranceArea}
            onChange={(insuranceArea) => set({ insuranceArea })}
          />
          <Actions>
            <Button variant="primary" isDisabled={busy} onPress={() => void save()}>
              Enregistrer
            </Button>
          </Actions>
        </>
      ) : null}
      <BackButton onPress={() => frame.go(back)} />
    </div>
  );
}
