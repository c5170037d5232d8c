// The tax step: the questions, the preview of the rates that apply, and their confirmation.
import { useState } from 'react';
import { Actions, Button, Card, ExternalLink, Message, RadioGroup } from '../ui';
import { ApiError, formatDate } from '../core';
import { useCall, useFrame } from '../frame';
import { STEP_TITLES } from './journey';
import type { ConfirmedTaxes, RateRow, TaxAnswers } from './setupContract';
import {
  CANNOT_CONFIRM,
  checkTaxForm,
  initialTaxForm,
  RATES_CHANGED,
  rateCard,
  showsCorsicaNote,
  type TaxDefaults,
  type TaxForm,
} from './taxForm';
import { StepPage, StoredStepPage } from './StepPage';

type Props = {
  number: number | null;
  onDone: () => void;
  defaults: TaxDefaults;
  previous: TaxAnswers | null;
  /** The rates in force, shown first when the step is opened from the settings. */
  confirmed: ConfirmedTaxes | null;
};
type YesNo = 'OUI' | 'NON';
const yesNo = (v: boolean | null): YesNo | null => (v === null ? null : v ? 'OUI' : 'NON');
const YES_NO = [
  { value: 'OUI' as const, label: 'Oui' },
  { value: 'NON' as const, label: 'Non' },
];

export function TaxStep({ number, onDone, defaults, previous, confirmed }: Props) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const call = useCall('general');
  const [form, setForm] = useState<TaxForm>(() => initialTaxForm(previous, defaults));
  const [preview, setPreview] = useState<{ answers: TaxAnswers; rates: RateRow[] } | null>(null);
  const [note, setNote] = useState<{ tone: 'pending' | 'warning'; text: string } | null>(null);
  const [reviewing, setReviewing] = useState(confirmed === null);
  const set = (change: Partial<TaxForm>) => setForm((f) => ({ ...f, ...change }));

  const showRates = () => {
    const checked = checkTaxForm(form);
    if (!checked.ok) {
      setNote({ tone: 'warning', text: checked.error });
      return;
    }
    setNote(null);
    void call.run(
      () => api.previewTaxes(checked.answers),
      (answer) => {
        if (answer.status === 'OK') setPreview({ answers: checked.answers, rates: answer.rates });
        else setNote({ tone: 'pending', text: CANNOT_CONFIRM[answer.reason] });
      },
    );
  };
  const later = () => {
    setNote(null);
    void call.run(() => api.deferTaxes(), onDone);
  };

  if (!reviewing && confirmed) {
    return (
      <StoredStepPage
        title={STEP_TITLES.TAXES}
        number={number}
        change={{ label: 'Revoir mes réponses', onPress: () => setReviewing(true) }}
        onDone={onDone}
      >
        <p>Vos taux confirmés le {formatDate(confirmed.confirmedAt.slice(0, 10))} :</p>
        <RateList rates={confirmed.rates} />
      </StoredStepPage>
    );
  }

  if (preview) {
    return (
      <RateView
        number={number}
        preview={preview}
        defaults={defaults}
        onDone={onDone}
        onBack={(message) => {
          setPreview(null);
          setNote(message ? { tone: 'warning', text: message } : null);
        }}
      />
    );
  }

  const goods = form.microActivity === 'VENTE';
  return (
    <StepPage title={STEP_TITLES.TAXES} number={number} error={call.error}>
      <div className="setup-form">
        <div>
          <RadioGroup
            label="Où exercez-vous ?"
            value={form.territory}
            onChange={(territory) => set({ territory })}
            options={[
              { value: 'FR_METRO', label: 'Métropole' },
              { value: 'REUNION', label: 'La Réunion' },
            ]}
          />
          <p className="setup-note">Guadeloupe, Martinique, Guyane, Mayotte : bientôt disponible.</p>
        </div>
        <RadioGroup
          label="Êtes-vous micro-entrepreneur ?"
          value={yesNo(form.isMicro)}
          onChange={(v) => set({ isMicro: v === 'OUI' })}
          options={YES_NO}
        />
        {form.isMicro ? (
          <>
            <RadioGroup
              label="Quelle est votre activité ?"
              value={form.microActivity}
              onChange={(microActivity) => set({ microActivity, secondActivity: null })}
              options={[
                { value: 'VENTE', label: 'Vente de marchandises' },
                { value: 'SERVICES_BIC', label: 'Prestations de services (artisan, commerçant)' },
                { value: 'LIBERAL_BNC', label: 'Profession libérale' },
                { value: 'LIBERAL_CIPAV', label: 'Profession libérale relevant de la Cipav' },
              ]}
            />
            {form.microActivity !== null ? (
              goods ? (
                <RadioGroup
                  label="Faites-vous aussi des prestations de services ?"
                  value={form.secondActivity}
                  onChange={(secondActivity) => set({ secondActivity })}
                  options={[
                    { value: 'NONE', label: 'Non, seulement de la vente' },
                    { value: 'SERVICES_BIC', label: 'Oui, des prestations (artisan, commerçant)' },
                    { value: 'LIBERAL_BNC', label: 'Oui, en profession libérale' },
                    { value: 'LIBERAL_CIPAV', label: 'Oui, en profession libérale relevant de la Cipav' },
                  ]}
                />
              ) : (
                <RadioGroup
                  label="Vendez-vous aussi des marchandises ?"
                  value={form.secondActivity === 'VENTE' || form.secondActivity === 'NONE' ? form.secondActivity : null}
                  onChange={(secondActivity) => set({ secondActivity })}
                  options={[
                    { value: 'VENTE', label: 'Oui' },
                    { value: 'NONE', label: 'Non' },
                  ]}
                />
              )
            ) : null}
            <RadioGroup
              label="Vous déclarez votre chiffre d'affaires à l'URSSAF…"
              value={form.declarationPeriod}
              onChange={(declarationPeriod) => set({ declarationPeriod })}
              options={[
                { value: 'MENSUELLE', label: 'Chaque mois' },
                { value: 'TRIMESTRIELLE', label: 'Chaque trimestre' },
              ]}
            />
            <RadioGroup
              label="Vous êtes plutôt…"
              value={form.cfpCategory}
              onChange={(cfpCategory) => set({ cfpCategory })}
              options={[
                { value: 'ARTISAN', label: 'Artisan' },
                { value: 'COMMERCANT', label: 'Commerçant' },
                { value: 'LIBERAL', label: 'Profession libérale' },
              ]}
            />
            <RadioGroup
              label="Payez-vous votre impôt sur le revenu en même temps que vos cotisations ?"
              value={yesNo(form.vlOption)}
              onChange={(v) => set({ vlOption: v === 'OUI' })}
              options={YES_NO}
            />
            <label className="ui-field">
              <span className="ui-field__label">
                Date de début d'activité{form.territory === 'REUNION' ? '' : ' (facultatif)'}
              </span>
              <input
                className="ui-field__input"
                type="date"
                value={form.activityStart}
                onChange={(e) => set({ activityStart: e.target.value })}
              />
            </label>
          </>
        ) : null}
        <RadioGroup
          label="Facturez-vous la TVA à vos clients ?"
          value={form.chargesVat}
          onChange={(chargesVat) => set({ chargesVat })}
          options={[
            { value: 'YES', label: 'Oui' },
            { value: 'NO', label: 'Non' },
            { value: 'UNKNOWN', label: 'Je ne sais pas' },
          ]}
        />
        {note ? <Message tone={note.tone}>{note.text}</Message> : null}
        <Actions>
          <Button variant="primary" onPress={showRates} isBusy={call.busy}>
            Voir mes taux
          </Button>
          <Button variant="plain" onPress={later} isDisabled={call.busy}>
            Je confirmerai plus tard
          </Button>
        </Actions>
      </div>
    </StepPage>
  );
}

function RateView({
  number,
  preview,
  defaults,
  onDone,
  onBack,
}: {
  number: number | null;
  preview: { answers: TaxAnswers; rates: RateRow[] };
  defaults: TaxDefaults;
  onDone: () => void;
  onBack: (message: string | null) => void;
}) {
  const { frame } = useFrame();
  const call = useCall('general');
  const confirm = () =>
    call.run(() => frame.core.api.confirmTaxes(preview.answers, preview.rates), {
      done: onDone,
      // The confirmation is all or nothing: the previewed rates are dropped and must be asked again.
      failure: (failure) => {
        onBack(
          failure instanceof ApiError && failure.status === 409
            ? RATES_CHANGED
            : frame.core.errorMessage(failure, 'general'),
        );
        return null;
      },
    });
  const busy = call.busy;
  return (
    <StepPage title={STEP_TITLES.TAXES} number={number}>
      <p>Voici les taux qui s'appliquent à vous. Ils viennent des sites officiels.</p>
      {showsCorsicaNote(defaults, preview.answers) ? (
        <Message tone="info">Les taux propres à la Corse ne sont pas encore gérés.</Message>
      ) : null}
      <RateList rates={preview.rates} />
      <Actions>
        <Button variant="primary" onPress={() => void confirm()} isBusy={busy}>
          Je confirme ces taux
        </Button>
        <Button variant="plain" onPress={() => onBack(null)} isDisabled={busy}>
          Corriger mes réponses
        </Button>
      </Actions>
    </StepPage>
  );
}

/** The rates that apply, each with its official source and the day it was last checked. */
function RateList({ rates }: { rates: readonly RateRow[] }) {
  if (rates.length === 0) {
    return (
      <p>Aucun taux à appliquer pour l'instant : vous ne facturez pas la TVA et vous n'êtes pas micro-entrepreneur.</p>
    );
  }
  return (
    <ul className="setup-rates">
      {rates.map((row, i) => {
        const card = rateCard(row);
        return (
          <li key={i}>
            <Card className="setup-rate">
              <p>
                {card.name}
                <strong>{card.rate}</strong>
                {card.suffix}
              </p>
              <p className="setup-rate__label">{row.label}</p>
              <p className="setup-rate__source">
                Vérifié le {formatDate(row.verifiedOn)} ·{' '}
                <ExternalLink href={row.sourceUrl}>Voir la source officielle</ExternalLink>
              </p>
            </Card>
          </li>
        );
      })}
    </ul>
  );
}
