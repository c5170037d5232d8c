import { useRef, useState } from 'react';
import { Form } from 'react-aria-components';
import { fieldIssues } from '../../core';
import {
  Actions,
  Button,
  Message,
  PageTitle,
  RadioGroup,
  SelectField,
  TextField,
  useFocusFirstInvalid,
} from '../../ui';
import { useCall, useFrame } from '../../frame';
import { clientInput, countryOptions, formFields, type ClientFormFields } from './clientForm';
import type { Client, ClientKind } from './clientRecord';
import { refreshClientsCache } from './refreshClientsCache';
import './clients.css';

// The client form: on its own screens, and inline in the quote and invoice editors.

const KIND_OPTIONS = [
  { value: 'NONE', label: 'À préciser (obligatoire pour une facture)' },
  { value: 'PARTICULIER', label: 'Particulier' },
  { value: 'PROFESSIONNEL', label: 'Professionnel' },
] as const;

export function ClientForm({
  client,
  onSaved,
  onCancel,
  offlineText,
  standalone = false,
}: {
  /** The client being edited; null for a new one. */
  client: Client | null;
  onSaved: (client: Client) => void;
  onCancel: () => void;
  /** Shown instead of calling when the service is out of reach (the inline form of the quote editor). */
  offlineText?: string;
  /** On a page of its own the heading is the page's title. */
  standalone?: boolean;
}) {
  const { frame, offline } = useFrame();
  const [fields, setFields] = useState<ClientFormFields>(() => formFields(client));
  const call = useCall('general');
  const { busy, error, setError } = call;
  // The fields a refusal names (the form's own check, or a 400's issues), and a count of
  // refusals so that each one moves the focus to the first of them.
  const [fieldErrors, setFieldErrors] = useState<Partial<Record<string, string>>>({});
  const [refusals, setRefusals] = useState(0);
  const formRef = useRef<HTMLFormElement>(null);
  useFocusFirstInvalid(formRef, refusals);
  const set = (change: Partial<ClientFormFields>) => {
    setFields((f) => ({ ...f, ...change }));
    // A field being corrected no longer shows its error.
    setFieldErrors((errors) => {
      const kept = { ...errors };
      for (const key of Object.keys(change)) delete kept[key];
      return kept;
    });
  };
  const refuse = (errors: Partial<Record<string, string>>) => {
    setFieldErrors(errors);
    setRefusals((n) => n + 1);
  };

  const submit = async () => {
    const checked = clientInput(fields, client);
    if (!checked.ok) {
      setError(checked.error);
      refuse({ [checked.field]: checked.error });
      return;
    }
    setFieldErrors({});
    if (offline && offlineText) {
      setError(offlineText);
      return;
    }
    await call.run(
      () =>
        client ? frame.core.api.updateClient(client.id, checked.input) : frame.core.api.createClient(checked.input),
      {
        done: (answer) => {
          refreshClientsCache(frame);
          onSaved(answer);
        },
        failure: (failure) => {
          refuse(fieldIssues(failure));
          return frame.core.errorMessage(failure, 'general');
        },
      },
    );
  };

  return (
    <Form
      ref={formRef}
      className="client-form"
      onSubmit={(event) => {
        event.preventDefault();
        if (!busy) void submit();
      }}
    >
      {standalone ? (
        <PageTitle>{client ? 'Fiche du client' : 'Nouveau client'}</PageTitle>
      ) : (
        <h2 className="client-form__heading">{client ? 'Fiche du client' : 'Nouveau client'}</h2>
      )}
      {error ? <Message tone="warning">{error}</Message> : null}
      <TextField
        label="Nom"
        error={fieldErrors.name}
        value={fields.name}
        maxLength={120}
        autoFocus={!client}
        isDisabled={busy}
        onChange={(name) => set({ name })}
      />
      <RadioGroup<(typeof KIND_OPTIONS)[number]['value']>
        label="Particulier ou professionnel"
        value={fields.kind ?? 'NONE'}
        options={KIND_OPTIONS}
        isDisabled={busy}
        onChange={(kind) => set({ kind: kind === 'NONE' ? null : (kind as ClientKind) })}
      />
      {fields.kind === 'PROFESSIONNEL' ? (
        <TextField
          label="SIREN (facultatif, obligatoire sur les factures à partir du 01/09/2027)"
          size={14}
          error={fieldErrors.siren}
          value={fields.siren}
          inputMode="numeric"
          maxLength={11}
          isDisabled={busy}
          onChange={(siren) => set({ siren })}
        />
      ) : null}
      <TextField
        label="Email (facultatif)"
        size={30}
        error={fieldErrors.email}
        type="email"
        value={fields.email}
        maxLength={254}
        isDisabled={busy}
        onChange={(email) => set({ email })}
      />
      <TextField
        label="Téléphone (facultatif)"
        size={17}
        error={fieldErrors.phone}
        value={fields.phone}
        maxLength={20}
        isDisabled={busy}
        onChange={(phone) => set({ phone })}
      />
      <TextField
        label="Adresse (facultatif)"
        error={fieldErrors.addressLine1}
        value={fields.addressLine1}
        maxLength={120}
        isDisabled={busy}
        onChange={(addressLine1) => set({ addressLine1 })}
      />
      <div className="client-form__town">
        <TextField
          label="Code postal"
          size={8}
          error={fieldErrors.postalCode}
          value={fields.postalCode}
          inputMode="numeric"
          maxLength={10}
          isDisabled={busy}
          onChange={(postalCode) => set({ postalCode })}
        />
        <TextField
          label="Ville"
          error={fieldErrors.city}
          value={fields.city}
          maxLength={80}
          isDisabled={busy}
          onChange={(city) => set({ city })}
        />
      </div>
      <SelectField
        label="Pays"
        error={fieldErrors.country}
        value={fields.country}
        options={countryOptions(fields.country)}
        isDisabled={busy}
        onChange={(country) => set({ country })}
      />
      <Actions>
        <Button variant="primary" type="submit" isBusy={busy}>
          {client ? 'Enregistrer la fiche' : 'Ajouter ce client'}
        </Button>
        <Button variant="plain" onPress={onCancel}>
          Annuler
        </Button>
      </Actions>
    </Form>
  );
}
