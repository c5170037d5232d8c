import { useEffect, useState } from 'react';
import { Form } from 'react-aria-components';
import { Actions, Button, Card, Message, PageTitle, TextField, useDisabledNote } from '../../ui';
import { useFrame } from '../FrameContext';
import { useCall } from '../useCall';
import { BackButton } from '../BackButton';
import { codeCardText, cutConfirmText, workerRows, type WorkerRow } from './teamView';
import type { AccessCode, TeamMember } from './teamContract';
import './team.css';

export function TeamScreen() {
  const { frame } = useFrame();
  const api = frame.core.api;
  const [team, setTeam] = useState<TeamMember[] | null>(null);
  const [card, setCard] = useState<{ name: string; code: AccessCode } | null>(null);
  const [confirming, setConfirming] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [name, setName] = useState('');
  // Every call clears the previous message; a late answer after leaving is dropped.
  const call = useCall('general');
  const { busy, error } = call;
  const reload = () => call.run(() => api.team(), setTeam);

  useEffect(() => {
    void reload();
    // Read once when the screen opens; later reloads follow each change.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const rows = team ? workerRows(team) : [];

  const newCode = (row: WorkerRow) =>
    call.run(
      () => api.newPairingCode(row.id),
      (code) => setCard({ name: row.name, code }),
    );
  const cut = async (row: WorkerRow) => {
    const done = await call.run(() => api.disable(row.id));
    if (done?.ok) {
      setConfirming(null);
      await reload();
    }
  };
  const add = async () => {
    const code = await call.run(() => api.addFieldUser(name));
    if (code?.ok) {
      setCard({ name, code: code.value });
      setAdding(false);
      setName('');
      await reload();
    }
  };

  const nameNote = useDisabledNote(name.trim() === '' ? 'Saisissez le prénom du salarié.' : null);

  return (
    <div className="frame-page team" data-screen="equipe">
      <PageTitle>Mon équipe</PageTitle>
      {card ? (
        <Card className="team-code" label="Code d'accès">
          <p>{codeCardText(card.name)}</p>
          <p className="team-code__code" data-testid="access-code">
            {card.code.code}
          </p>
          <Button onPress={() => setCard(null)}>C'est noté</Button>
        </Card>
      ) : null}
      {team && rows.length === 0 && !card ? <p className="team-empty">Aucun salarié pour l'instant.</p> : null}
      {rows.length ? (
        <ul className="team-list" aria-label="Salariés">
          {rows.map((row) => (
            <li key={row.id} className="team-row">
              <div className="team-row__who">
                <span className="team-row__name">{row.name}</span>{' '}
                <span className={`team-row__state team-row__state--${row.tone}`}>{row.state}</span>
              </div>
              {row.canAct && confirming !== row.id ? (
                <Actions>
                  <Button isDisabled={busy} onPress={() => void newCode(row)}>
                    Nouveau code
                  </Button>
                  <Button isDisabled={busy} onPress={() => setConfirming(row.id)}>
                    Couper l'accès
                  </Button>
                </Actions>
              ) : null}
              {row.canAct && confirming === row.id ? (
                <div
                  className="team-confirm"
                  // Like every confirmation, this one closes on Escape.
                  onKeyDown={(event) => {
                    if (event.key === 'Escape') setConfirming(null);
                  }}
                >
                  <p>{cutConfirmText(row.name)}</p>
                  <Actions>
                    <Button variant="danger" isBusy={busy} onPress={() => void cut(row)}>
                      Oui, couper l'accès
                    </Button>
                    <Button onPress={() => setConfirming(null)}>Annuler</Button>
                  </Actions>
                </div>
              ) : null}
            </li>
          ))}
        </ul>
      ) : null}
      {adding ? (
        <Form
          className="team-add"
          onSubmit={(event) => {
            event.preventDefault();
            if (name.trim() !== '' && !busy) void add();
          }}
        >
          <TextField
            label="Prénom du salarié"
            name="worker-name"
            autoComplete="off"
            value={name}
            onChange={setName}
            isRequired
            autoFocus
          />
          <Actions>
            <Button
              variant="primary"
              type="submit"
              isDisabled={name.trim() === ''}
              isBusy={busy}
              describedBy={nameNote.describedBy}
            >
              Ajouter
            </Button>
          </Actions>
          {nameNote.note}
        </Form>
      ) : (
        <Actions>
          <Button variant="primary" onPress={() => setAdding(true)}>
            Ajouter un salarié
          </Button>
        </Actions>
      )}
      {error ? <Message tone="warning">{error}</Message> : null}
      <BackButton onPress={() => void frame.loadHome()} />
    </div>
  );
}
