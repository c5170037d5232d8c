import { useEffect, useState } from 'react';
import type { Client, PieceList } from '../core';
import { BackButton, useCall, useFrame, type Screen } from '../frame';
import { Actions, Button, Checkbox, Message, PageTitle, SelectField, TextField } from '../ui';
import './folders.css';

type Loaded = { clients: Client[]; lists: PieceList[] };

/** The open body: the ticked lists in ticking order, the title only when given, the mission only from one. */
export function openBody(clientId: string, ticked: readonly string[], title: string, missionId: string | null) {
  const trimmed = title.trim();
  return {
    clientId,
    listIds: [...ticked],
    ...(trimmed ? { title: trimmed } : {}),
    ...(missionId ? { missionId } : {}),
  };
}

export function NewFolderScreen({
  clientId,
  missionId,
  back,
}: {
  clientId: string | null;
  missionId: string | null;
  back: Screen;
}) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [client, setClient] = useState(clientId ?? '');
  const [ticked, setTicked] = useState<string[]>([]);
  const [title, setTitle] = useState('');
  const reading = useCall('dossiers');
  const call = useCall('dossiers');

  useEffect(() => {
    void reading.read(async () => {
      const [clients, lists] = await Promise.all([api.clients(), api.pieceLists()]);
      return { clients, lists: lists.filter((l) => !l.archived) };
    }, setLoaded);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, state.refresh]);

  const submit = () => {
    if (!client) return call.setError('Choisissez le client.');
    if (ticked.length === 0) return call.setError('Choisissez au moins une liste de pièces.');
    void call.run(
      () => api.openFolder(openBody(client, ticked, title, missionId)),
      ({ id }) => frame.go({ name: 'dossier', id }),
    );
  };

  return (
    <div className="frame-page" data-screen="dossier-nouveau">
      <PageTitle>Nouveau dossier</PageTitle>
      {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
      {loaded && loaded.lists.length === 0 ? (
        <>
          <Message tone="pending">Préparez d'abord une liste de pièces.</Message>
          <Button
            variant="primary"
            onPress={() =>
              frame.go({ name: 'listes-pieces', back: { name: 'dossier-nouveau', clientId, missionId, back } })
            }
          >
            Mes listes de pièces
          </Button>
        </>
      ) : null}
      {loaded && loaded.lists.length > 0 ? (
        <>
          <SelectField
            label="Client"
            value={client}
            onChange={setClient}
            options={[
              { value: '', label: 'Choisir un client' },
              ...loaded.clients.map((c) => ({ value: c.id, label: c.name })),
            ]}
          />
          <fieldset className="ui-fieldset">
            <legend>Pièces à demander</legend>
            {loaded.lists.map((list) => (
              <Checkbox
                key={list.id}
                isSelected={ticked.includes(list.id)}
                onChange={(on) => setTicked(on ? [...ticked, list.id] : ticked.filter((id) => id !== list.id))}
              >
                {list.name}
              </Checkbox>
            ))}
          </fieldset>
          <TextField
            label="Titre du dossier (visible par votre client)"
            maxLength={120}
            placeholder="Laissé vide : le nom de la liste."
            value={title}
            onChange={setTitle}
          />
          {call.error ? <Message tone="warning">{call.error}</Message> : null}
          <Actions>
            <Button variant="primary" isDisabled={call.busy} onPress={submit}>
              Ouvrir le dossier
            </Button>
          </Actions>
        </>
      ) : null}
      <BackButton label="Retour" onPress={() => frame.go(back)} />
    </div>
  );
}
