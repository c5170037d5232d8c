import { useEffect, useState } from 'react';
import { formatInstantDate, type RequestSummary } from '../core';
import { BackButton, useCall, useFrame } from '../frame';
import { Actions, Button, List, Message, PageTitle, StatusLine, TextArea, type Tone } from '../ui';
import { pasteBodySchema } from './requestBodies';
import { statusText, type StatusTone } from './requestView';
import './requests.css';

export const PASTE_LIMIT = 20000;
const CHECK_FIELDS = 'Vérifiez les informations saisies.';
const FORBIDDEN = 'Le texte contient un caractère interdit (une tabulation, par exemple).';

export const lineTone = (tone: StatusTone): Tone | 'muted' => (tone === 'neutral' ? 'muted' : tone);

const START_CARDS = [
  {
    id: 'coller',
    title: 'Coller un email',
    line: "Copiez le texte d'un email reçu : il est lu et rangé ici.",
  },
  {
    id: 'lien',
    title: 'Mon lien de demande',
    line: 'Un lien à partager : vos clients y décrivent leur besoin.',
  },
  {
    id: 'adresse',
    title: 'Mon adresse de transfert',
    line: "Transférez l'email d'un client : il arrive ici, prêt à être lu.",
  },
] as const;

function RequestRow({ row }: { row: RequestSummary }) {
  const status = statusText(row);
  return (
    <div className="requests-row">
      <div className="requests-row__head">
        {row.status === 'NOUVELLE' ? <strong>{row.name ?? 'Sans nom'}</strong> : <span>{row.name ?? 'Sans nom'}</span>}
        <span className="requests-muted">{formatInstantDate(row.receivedAt, row.timeZone)}</span>
      </div>
      <span className="requests-row__summary">{row.summary}</span>
      <StatusLine tone={lineTone(status.tone)}>{status.text}</StatusLine>
    </div>
  );
}

export function RequestsScreen() {
  const { frame, state, kind } = useFrame();
  const [ignored, setIgnored] = useState(false);
  const [rows, setRows] = useState<RequestSummary[] | null>(null);
  const [pasting, setPasting] = useState(false);
  const [text, setText] = useState('');
  const call = useCall('demandes');
  const paste = useCall('demandes');

  useEffect(() => {
    setRows(null);
    void call.read(() => frame.core.api.requests(ignored), setRows);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, ignored, state.refresh]);

  const empty = rows !== null && rows.length === 0;
  const startCards = empty && kind === 'shell' && !ignored && !pasting;
  const listed = (rows ?? []).filter((r) => r.readingState !== 'INDESIRABLE');
  const unwanted = (rows ?? []).filter((r) => r.readingState === 'INDESIRABLE');
  const open = (id: string) => frame.go({ name: 'demande', id });

  const sendPaste = () => {
    const body = pasteBodySchema.safeParse({ text });
    if (!body.success) {
      paste.setError(body.error.issues[0]?.message === 'caractère interdit' ? FORBIDDEN : CHECK_FIELDS);
      return;
    }
    return paste.run(
      () => frame.core.api.pasteRequest(body.data.text),
      (created) => frame.go({ name: 'demande', id: created.id }),
    );
  };

  const startCard = (id: (typeof START_CARDS)[number]['id']) => {
    if (id === 'coller') setPasting(true);
    else frame.go({ name: id === 'lien' ? 'lien-demande' : 'adresse-transfert' });
  };

  return (
    <div className="frame-page" data-screen="demandes">
      <PageTitle>{ignored ? 'Demandes ignorées' : 'Demandes'}</PageTitle>
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {pasting ? (
        <div className="requests-paste">
          {paste.error ? <Message tone="warning">{paste.error}</Message> : null}
          <TextArea
            label="Texte de l'email reçu"
            value={text}
            onChange={setText}
            rows={8}
            maxLength={PASTE_LIMIT}
            description="Copiez le texte de l'email de votre client, puis collez-le ici. Rien n'est envoyé."
          />
          <Actions>
            <Button
              variant="primary"
              isDisabled={text.trim() === '' || paste.busy}
              isBusy={paste.busy}
              onPress={() => void sendPaste()}
            >
              Lire ce texte
            </Button>
            <Button variant="plain" onPress={() => setPasting(false)}>
              Annuler
            </Button>
          </Actions>
        </div>
      ) : (
        <>
          {!startCards ? (
            <Actions>
              {!ignored ? <Button onPress={() => setPasting(true)}>Coller un email</Button> : null}
              <Button onPress={() => frame.go({ name: 'lien-demande' })}>Mon lien de demande</Button>
              <Button onPress={() => frame.go({ name: 'adresse-transfert' })}>Mon adresse de transfert</Button>
            </Actions>
          ) : null}
          {startCards ? (
            <>
              <p>Aucune demande pour l'instant. Trois façons d'en recevoir :</p>
              <div className="requests-cards">
                {START_CARDS.map((card) => (
                  <button key={card.id} type="button" className="requests-card" onClick={() => startCard(card.id)}>
                    <strong>{card.title}</strong>
                    <span>{card.line}</span>
                  </button>
                ))}
              </div>
            </>
          ) : empty ? (
            <p className="requests-muted">
              Aucune demande pour l'instant. Partagez votre lien de demande ou collez un email reçu.
            </p>
          ) : null}
          {listed.length > 0 ? (
            <List
              label={ignored ? 'Demandes ignorées' : 'Demandes'}
              entries={listed.map((row) => ({
                id: row.id,
                textValue: row.name ?? 'Sans nom',
                content: <RequestRow row={row} />,
              }))}
              onAction={open}
            />
          ) : null}
          {unwanted.length > 0 ? (
            <details className="requests-unwanted">
              <summary>Probablement indésirables ({unwanted.length})</summary>
              <List
                label="Probablement indésirables"
                entries={unwanted.map((row) => ({
                  id: row.id,
                  textValue: row.name ?? 'Sans nom',
                  content: <RequestRow row={row} />,
                }))}
                onAction={open}
              />
            </details>
          ) : null}
          <Actions>
            <Button variant="plain" onPress={() => setIgnored(!ignored)}>
              {ignored ? 'Voir les demandes en cours' : 'Voir les demandes ignorées'}
            </Button>
          </Actions>
        </>
      )}
      <BackButton label="Retour à l'accueil" onPress={() => void frame.loadHome()} />
    </div>
  );
}
