import { useEffect, useMemo, useState } from 'react';
import { type DocumentRecord, type DocumentVersion } from '../core';
import { BackButton, saveFile, useCall, useFrame } from '../frame';
import { Actions, Button, Message, PageTitle } from '../ui';
import { documentButtons, documentLine, versionText, type DocumentButton } from './documentText';
import { signedFileName } from './fileNames';
import { PdfPages, usePdfFile } from './PdfPages';
import './folders.css';

const PURGED = "Ce fichier n'est plus conservé.";

export function DocumentScreen({ id, notice }: { id: string; notice?: string }) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const timeZone = state.identity?.organization.timeZone ?? null;
  const [doc, setDoc] = useState<DocumentRecord | null>(null);
  const reading = useCall('documents');
  const call = useCall('documents');
  const [page, setPage] = useState(1);
  const latestSeq = doc && !doc.versions.at(-1)?.purged ? (doc.versions.at(-1)?.seq ?? null) : null;
  // Read again only when the latest version changes, not on every reading of the record.
  const load = useMemo(() => (latestSeq === null ? null : () => api.documentFile(id, latestSeq)), [api, id, latestSeq]);
  const file = usePdfFile(load);

  useEffect(() => {
    void reading.read(() => api.document(id), setDoc);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, id, state.refresh]);

  const download = (v: DocumentVersion) =>
    call.run(
      () => api.documentFile(id, v.seq),
      (file) => {
        if (!file) call.setError('Ce fichier est introuvable.');
        else if (doc) saveFile(file, signedFileName(doc.title, v.seq));
      },
    );

  if (!doc)
    return (
      <div className="frame-page" data-screen="document">
        <PageTitle>Chargement…</PageTitle>
        {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
        <BackButton label="Documents signés" onPress={() => frame.go({ name: 'documents' })} />
      </div>
    );

  const latest = doc.versions.at(-1);
  const signer = (base: string) => frame.go({ name: 'document-signer', id, base });
  const BUTTONS: Record<DocumentButton, { label: string; press: () => void }> = {
    email: { label: 'Envoyer par email', press: () => frame.go({ name: 'document-envoi', doc, initial: null }) },
    download: { label: 'Télécharger', press: () => latest && void download(latest) },
    signElsewhere: { label: 'Signer à un autre endroit', press: () => signer('latest') },
    restart: { label: "Recommencer depuis l'original", press: () => signer('0') },
    sign: { label: 'Signer', press: () => signer('latest') },
  };
  const buttons = documentButtons(doc);

  return (
    <div className="frame-page" data-screen="document">
      <PageTitle subtitle={documentLine(doc)}>{doc.title}</PageTitle>
      {notice ? <Message tone="ok">{notice}</Message> : null}
      {latest?.purged || file.state === 'gone' ? <Message tone="info">{PURGED}</Message> : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {latest && !latest.purged && file.state === 'loading' ? <p>Chargement…</p> : null}
      {file.state === 'failed' ? <Message tone="warning">{frame.core.errorMessage(file.error)}</Message> : null}
      {file.state === 'ready' ? (
        <PdfPages bytes={file.bytes} page={page} onPage={setPage} label={(p) => `${doc.title}, page ${p}`} />
      ) : null}
      <h2>Versions</h2>
      <ul className="folders-versions">
        {[...doc.versions].reverse().map((v) => {
          const text = versionText(v, timeZone);
          return (
            <li key={v.seq}>
              <span>{text}</span>{' '}
              {v.purged ? null : (
                <Button variant="plain" aria-label={`Télécharger : ${text}`} onPress={() => void download(v)}>
                  Télécharger
                </Button>
              )}
            </li>
          );
        })}
      </ul>
      <Actions>
        {buttons.map((b, i) => (
          <Button key={b} variant={i === 0 ? 'primary' : 'secondary'} isDisabled={call.busy} onPress={BUTTONS[b].press}>
            {BUTTONS[b].label}
          </Button>
        ))}
      </Actions>
      <BackButton label="Documents signés" onPress={() => frame.go({ name: 'documents' })} />
    </div>
  );
}
