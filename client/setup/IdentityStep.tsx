// The identity step: the SIRET searched in the directory, the found card, or the form.
import { useRef, useState } from 'react';
import { Actions, Button, Card, Message, RadioGroup, TextField, useFocusFirstInvalid } from '../ui';
import { ApiError } from '../core';
import { useCall, useFrame } from '../frame';
import { LEGAL_FORMS, legalFormLabel } from './companyRules';
import {
  afterLookup,
  BANNERS,
  checkIdentityForm,
  editStored,
  identityAsFound,
  openForm,
  searchedSiret,
  type FormReason,
  type IdentityFields,
} from './identityForm';
import { STEP_TITLES } from './journey';
import type { CompanyIdentity, FoundIdentity } from './setupContract';
import { StepPage, StoredStepPage } from './StepPage';

type View =
  | { kind: 'stored'; identity: CompanyIdentity }
  | { kind: 'siret' }
  | { kind: 'found'; identity: FoundIdentity }
  | { kind: 'form'; prefill: FoundIdentity | null; reason: FormReason };

/** The identity as printed on the documents, read-only. */
function IdentityCard({ identity }: { identity: FoundIdentity }) {
  return (
    <Card className="setup-found" label="Votre entreprise">
      <p className="setup-found__name">{identity.legalName}</p>
      <p>{identity.addressLine1}</p>
      {identity.addressLine2 ? <p>{identity.addressLine2}</p> : null}
      <p>
        {identity.postalCode} {identity.city}
      </p>
      <p>{legalFormLabel(identity.legalFormCode ?? '')}</p>
      {identity.siret ? <p>SIRET {identity.siret}</p> : null}
      {identity.phone ? <p>{identity.phone}</p> : null}
      {identity.email ? <p>{identity.email}</p> : null}
    </Card>
  );
}

export function IdentityStep({
  number,
  stored,
  onDone,
  onActivityStart,
}: {
  number: number | null;
  /** The identity already saved, shown first when the step is opened from the settings. */
  stored: CompanyIdentity | null;
  onDone: () => void;
  onActivityStart: (date: string | null) => void;
}) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const call = useCall('general');
  const [view, setView] = useState<View>(stored ? { kind: 'stored', identity: stored } : { kind: 'siret' });
  const [siret, setSiret] = useState('');
  const [fields, setFields] = useState<IdentityFields>(openForm(null));
  const [formError, setFormError] = useState<string | null>(null);
  // The fields the form's last refusal names; each refusal moves the focus to the first.
  const [atFault, setAtFault] = useState<(keyof IdentityFields)[]>([]);
  const [refusals, setRefusals] = useState(0);
  const formRef = useRef<HTMLFormElement>(null);
  useFocusFirstInvalid(formRef, refusals);

  const open = (prefill: FoundIdentity | null, reason: FormReason) => {
    setFields(openForm(prefill));
    setFormError(null);
    call.setError(null);
    setView({ kind: 'form', prefill, reason });
  };

  const search = () => {
    const checked = searchedSiret(siret);
    if (!checked.ok) {
      setFormError(checked.error);
      return;
    }
    setFormError(null);
    void call.run(
      async () => {
        try {
          return await api.lookup(checked.siret);
        } catch (failure) {
          // The directory's rate limit is no error for the owner: the form opens as if it were unavailable.
          if (failure instanceof ApiError && failure.status === 429)
            return { status: 'UNAVAILABLE' as const, identity: null };
          throw failure;
        }
      },
      (result) => {
        onActivityStart(result.suggestedActivityStart ?? null);
        const next = afterLookup(result, checked.siret);
        if (next.view === 'found') setView({ kind: 'found', identity: next.identity });
        else open(next.prefill, next.reason);
      },
    );
  };

  const save = (identity: ReturnType<typeof identityAsFound>) =>
    void call.run(() => api.saveIdentity(identity), onDone);

  if (view.kind === 'stored') {
    const change = editStored(view.identity);
    return (
      <StoredStepPage
        title={STEP_TITLES.IDENTITY}
        number={number}
        change={{ label: 'Modifier', onPress: () => open(change.prefill, change.reason) }}
        onDone={onDone}
      >
        <IdentityCard identity={view.identity} />
      </StoredStepPage>
    );
  }

  if (view.kind === 'siret') {
    return (
      <StepPage title={STEP_TITLES.IDENTITY} number={number} error={formError ?? call.error}>
        <form
          className="setup-form"
          onSubmit={(e) => {
            e.preventDefault();
            if (!call.busy) search();
          }}
        >
          <TextField
            label="Numéro SIRET (14 chiffres)"
            size={17}
            value={siret}
            onChange={setSiret}
            inputMode="numeric"
            autoComplete="off"
            maxLength={30}
            description="Nous retrouvons votre entreprise dans l'annuaire officiel des entreprises."
          />
          <Actions>
            <Button type="submit" variant="primary" isBusy={call.busy}>
              Rechercher
            </Button>
            <Button variant="plain" onPress={() => open(null, 'NO_SIRET')} isDisabled={call.busy}>
              Je n'ai pas encore de SIRET
            </Button>
          </Actions>
        </form>
      </StepPage>
    );
  }

  if (view.kind === 'found') {
    const f = view.identity;
    return (
      <StepPage title={STEP_TITLES.IDENTITY} number={number} error={call.error}>
        <IdentityCard identity={f} />
        <Actions>
          <Button variant="primary" onPress={() => save(identityAsFound(f))} isBusy={call.busy}>
            C'est bien mon entreprise
          </Button>
          <Button variant="plain" onPress={() => open(f, 'CORRECTION')} isDisabled={call.busy}>
            Corriger
          </Button>
        </Actions>
      </StepPage>
    );
  }

  const banner = BANNERS[view.reason];
  const set = (key: keyof IdentityFields) => (value: string) => {
    setFields((current) => ({ ...current, [key]: value }));
    setAtFault((keys) => keys.filter((k) => k !== key));
  };
  const faultOf = (key: keyof IdentityFields) => (atFault.includes(key) ? (formError ?? undefined) : undefined);
  const submit = () => {
    const checked = checkIdentityForm(fields, view.prefill, view.reason);
    if (!checked.ok) {
      setFormError(checked.error);
      setAtFault(checked.fields);
      setRefusals((n) => n + 1);
      return;
    }
    setFormError(null);
    setAtFault([]);
    save(checked.identity);
  };
  return (
    <StepPage title={STEP_TITLES.IDENTITY} number={number} error={formError ?? call.error}>
      {banner ? <Message tone="info">{banner}</Message> : null}
      <form
        ref={formRef}
        className="setup-form"
        onSubmit={(e) => {
          e.preventDefault();
          if (!call.busy) submit();
        }}
      >
        <TextField
          label="Nom de l'entreprise"
          error={faultOf('legalName')}
          value={fields.legalName}
          onChange={set('legalName')}
          maxLength={200}
        />
        <TextField
          label="Adresse"
          error={faultOf('addressLine1')}
          value={fields.addressLine1}
          onChange={set('addressLine1')}
          maxLength={200}
        />
        <TextField
          label="Complément d'adresse (facultatif)"
          value={fields.addressLine2}
          onChange={set('addressLine2')}
          maxLength={200}
        />
        <TextField
          label="Code postal"
          size={8}
          error={faultOf('postalCode')}
          value={fields.postalCode}
          onChange={set('postalCode')}
          inputMode="numeric"
          maxLength={5}
        />
        <TextField label="Ville" error={faultOf('city')} value={fields.city} onChange={set('city')} maxLength={100} />
        <TextField
          label="Téléphone (facultatif)"
          size={17}
          autoComplete="tel"
          value={fields.phone}
          error={faultOf('phone')}
          onChange={set('phone')}
          maxLength={20}
        />
        <TextField
          label="Email de contact (facultatif)"
          size={30}
          type="email"
          value={fields.email}
          error={faultOf('email')}
          onChange={set('email')}
          maxLength={254}
        />
        <RadioGroup
          label="Forme de l'entreprise"
          value={fields.legalFormCode}
          onChange={(code) => setFields((current) => ({ ...current, legalFormCode: code }))}
          options={LEGAL_FORMS.map((f) => ({ value: f.code, label: f.label }))}
        />
        <Actions>
          <Button type="submit" variant="primary" isBusy={call.busy}>
            Continuer
          </Button>
          <Button
            variant="plain"
            onPress={() => {
              setFormError(null);
              call.setError(null);
              setView({ kind: 'siret' });
            }}
            isDisabled={call.busy}
          >
            Revenir au numéro SIRET
          </Button>
        </Actions>
      </form>
    </StepPage>
  );
}
