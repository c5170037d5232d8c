import { useEffect, useRef, useState } from 'react';
import { formatInstantDate, type SignedDocument } from '../core';
import { BackButton, useCall, useFrame } from '../frame';
import { Actions, Button, List, Message, PageTitle, TextField } from '../ui';
import { DOCUMENT_STATE_TEXT } from './documentText';
import './folders.css';

const SEARCH_PAUSE_MS = 250;

export function DocumentsScreen({ archived }: { archived: boolean }) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const timeZone = state.identity?.organization.timeZone ?? null;
  const [search, setSearch] = useState('');
  const [rows, setRows] = useState<SignedDocument[] | null>(null);
  const [info, setInfo] = useState<string | null>(null);
  const [reloads, setReloads] = useState(0);
  const call = useCall('documents');
  // Only the answer to the last reading counts: an earlier one arriving late is dropped.
  const last = useRef(0);

  useEffect(() => {
    const reading = ++last.current;
    const read = () =>
      void call.read(
        () => api.documents(archived, search),
        (answer) => {
          if (reading === last.current) setRows(answer);
        },
      );
    if (!search.trim()) {
      read();
      return;
    }
    const timer = setTimeout(read, SEARCH_PAUSE_MS);
    return () => clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, archived, search, reloads, state.refresh]);

  const archive = (doc: SignedDocument) =>
    call.run(
      () => api.archiveDocument(doc.id),
      () => {
        setInfo('Document rangé.');
        setReloads((n) => n + 1);
      },
    );

  return (
    <div className="frame-page" data-screen="documents">
      <PageTitle>Documents signés</PageTitle>
      <TextField label="Rechercher par nom" type="search" maxLength={100} value={search} onChange={setSearch} />
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {info ? <Message tone="ok">{info}</Message> : null}
      {rows && rows.length === 0 ? <p className="folders-muted">Aucun document pour l'instant.</p> : null}
      {rows && rows.length > 0 ? (
        <List
          label="Documents signés"
          entries={rows.map((doc) => ({
            id: doc.id,
            textValue: doc.title,
            content: (
              <div className="folders-row">
                <strong className="folders-row__title">{doc.title}</strong>
                <span>
                  {`${DOCUMENT_STATE_TEXT[doc.state].text} · ${formatInstantDate(doc.updatedAt, timeZone)}`}
                  {doc.clientName ? ` · ${doc.clientName}` : ''}
                </span>
                {archived ? null : (
                  <Button variant="plain" aria-label={`Ranger : ${doc.title}`} onPress={() => void archive(doc)}>
                    Ranger
                  </Button>
                )}
              </div>
            ),
          }))}
          onAction={(id) => frame.go({ name: 'document', id })}
        />
      ) : null}
      <Actions>
        <Button variant="primary" onPress={() => frame.go({ name: 'document-signer', id: null, base: 'latest' })}>
          Signer un document
        </Button>
        <Button variant="plain" onPress={() => frame.go({ name: 'documents', archived: !archived })}>
          {archived ? 'Voir les documents en cours' : 'Voir les documents rangés'}
        </Button>
      </Actions>
      <BackButton label="Retour à l'accueil" onPress={() => void frame.loadHome()} />
    </div>
  );
}
