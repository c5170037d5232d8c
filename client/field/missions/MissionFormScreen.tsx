import { useEffect, useState } from 'react';
import { missionWords, type Client, type Mission, type MissionDraft, type TeamMember } from '../../core';
import { BackButton, useCall, useFrame, type Screen } from '../../frame';
import {
  Actions,
  Button,
  Checkbox,
  DateTimeField,
  Message,
  PageTitle,
  SelectField,
  TextArea,
  TextField,
} from '../../ui';
import {
  durationChoices,
  initialValues,
  MAX_STEPS,
  missionBody,
  offeredClients,
  offeredWorkers,
  withClient,
  withoutStep,
  type FormStart,
  type FormValues,
  type Slot,
} from './missionForm';
import './missions.css';

type Props = { back: Screen; mission?: Mission | undefined; draft?: MissionDraft | undefined; slot?: Slot | undefined };

// The mission form: a new mission (from nothing, a quote's draft or a free range) or one to change.
export function MissionFormScreen({ back, mission, draft, slot }: Props) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const words = missionWords(state.tradePack);
  const start: FormStart = { mission, draft, slot };
  const [values, setValues] = useState<FormValues>(() => initialValues(start));
  const [clients, setClients] = useState<Client[] | null>(null);
  const [team, setTeam] = useState<TeamMember[] | null>(null);
  const reading = useCall('missions');
  const saving = useCall('missions');

  // A failed read leaves its list empty, and an edited mission keeps its own client and workers.
  useEffect(() => {
    void reading.read(() => api.clients(false), { done: setClients, failure: () => null });
    void reading.read(() => api.team(), { done: setTeam, failure: () => null });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api]);

  const set = (change: Partial<FormValues>) => setValues((v) => ({ ...v, ...change }));
  const workers = offeredWorkers(team, mission);
  const clientOptions = offeredClients(clients, start);

  const chooseClient = (clientId: string) => {
    const client = clients?.find((c) => c.id === clientId) ?? null;
    if (client || clientId === '') setValues((v) => withClient(v, client));
    else set({ clientId });
  };
  const save = () =>
    void saving.run(
      () => {
        const body = missionBody(values, start);
        return mission ? api.updateMission(mission.id, body) : api.createMission(body);
      },
      {
        done: (answer) => {
          frame.showNotice('Enregistré.', 'ok');
          frame.go({ name: 'mission', id: answer.id });
        },
      },
    );

  return (
    <div className="frame-page" data-screen="mission-form">
      <PageTitle>{mission ? `Modifier : ${mission.title}` : words.creation}</PageTitle>
      <div className="mission-form">
        <TextField label="Titre" value={values.title} onChange={(title) => set({ title })} isRequired maxLength={120} />
        <SelectField
          label="Client (facultatif)"
          value={values.clientId ?? ''}
          options={[{ value: '', label: 'Aucun' }, ...clientOptions.map((c) => ({ value: c.id, label: c.name }))]}
          onChange={chooseClient}
        />
        <TextArea label="Lieu" rows={2} value={values.place} onChange={(place) => set({ place })} maxLength={300} />
        <TextField
          label="Contact sur place"
          value={values.contactName}
          onChange={(contactName) => set({ contactName })}
          maxLength={80}
        />
        <TextField
          label="Téléphone"
          type="tel"
          autoComplete="tel"
          value={values.contactPhone}
          onChange={(contactPhone) => set({ contactPhone })}
          maxLength={20}
        />
        <DateTimeField
          label="Date prévue (facultative)"
          type="date"
          value={values.date}
          onChange={(date) => set({ date })}
        />
        {values.date ? (
          <DateTimeField
            label="Heure (facultative)"
            type="time"
            value={values.time}
            onChange={(time) => set({ time })}
          />
        ) : null}
        {values.date && values.time ? (
          <SelectField
            label="Durée"
            value={String(values.durationMinutes)}
            options={durationChoices(values.durationMinutes).map((c) => ({ value: String(c.value), label: c.label }))}
            onChange={(v) => set({ durationMinutes: Number(v) })}
          />
        ) : null}
        {values.date && !values.time ? (
          <DateTimeField
            label="Dernier jour (si plusieurs jours)"
            type="date"
            min={values.date}
            value={values.lastDay}
            onChange={(lastDay) => set({ lastDay })}
          />
        ) : null}
        <fieldset className="mission-form__group">
          <legend>Étapes</legend>
          {values.steps.map((step, i) => (
            <div key={i} className="mission-form__step">
              <TextField
                label={`Étape ${i + 1}`}
                value={step}
                maxLength={120}
                onChange={(text) => set({ steps: values.steps.map((s, j) => (j === i ? text : s)) })}
              />
              <Button variant="plain" onPress={() => set({ steps: withoutStep(values.steps, i) })}>
                Retirer
              </Button>
            </div>
          ))}
          {values.steps.length < MAX_STEPS ? (
            <Button variant="plain" onPress={() => set({ steps: [...values.steps, ''] })}>
              Ajouter une étape
            </Button>
          ) : null}
        </fieldset>
        <TextArea
          label="Consignes"
          rows={3}
          value={values.instructions}
          onChange={(instructions) => set({ instructions })}
          maxLength={1000}
        />
        <fieldset className="mission-form__group">
          <legend>Salariés</legend>
          {workers.length === 0 ? <p>Aucun salarié pour l'instant. Ajoutez-en dans « Mon équipe ».</p> : null}
          {workers.map((w) => (
            <Checkbox
              key={w.id}
              isSelected={values.assignees.includes(w.id)}
              onChange={(on) =>
                set({ assignees: on ? [...values.assignees, w.id] : values.assignees.filter((a) => a !== w.id) })
              }
            >
              {w.name}
            </Checkbox>
          ))}
        </fieldset>
      </div>
      {saving.error ? <Message tone="warning">{saving.error}</Message> : null}
      <Actions>
        <Button variant="primary" isBusy={saving.busy} onPress={save}>
          Enregistrer
        </Button>
      </Actions>
      <BackButton onPress={() => frame.go(back)} />
    </div>
  );
}
