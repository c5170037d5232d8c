import { useEffect, useRef, useState } from 'react';
import type { Client } from '../core';
import { useCall, useFrame } from '../frame';
import { Actions, Button, Message, PageTitle, SelectField, TextField } from '../ui';
import { IMPORT_MAX_BYTES, proposedTitle, TITLE_MAX } from './documentText';
import './folders.css';

// "Signer un document" before there is a document: a PDF picked, named and imported, its size
// tested here before anything is sent.
export function DocumentImportScreen() {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const picker = useRef<HTMLInputElement>(null);
  const [file, setFile] = useState<File | null>(null);
  const [title, setTitle] = useState('');
  const [clients, setClients] = useState<Client[]>([]);
  const [client, setClient] = useState('');
  const call = useCall('documents');
  const busy = call.busy;

  useEffect(() => {
    // A failed reading of the clients leaves the choice out.
    api.clients().then(setClients, () => setClients([]));
  }, [api, state.refresh]);

  const picked = (chosen: File | undefined) => {
    if (!chosen) return;
    call.setError(null);
    if (chosen.size > IMPORT_MAX_BYTES) {
      call.setError('Ce fichier dépasse 10 Mo.');
      // Emptied, so that the same file can be picked again.
      if (picker.current) picker.current.value = '';
      return;
    }
    setFile(chosen);
    setTitle(proposedTitle(chosen.name));
  };

  const proceed = () => {
    if (!file) return;
    const name = title.trim();
    if (!name) return call.setError('Donnez un nom au document.');
    void call.run(
      () => api.importDocument(file, name, client || null),
      ({ id }) => frame.go({ name: 'document-signer', id, base: 'latest' }),
    );
  };

  return (
    <div className="frame-page" data-screen="document-signer">
      <PageTitle subtitle="Un PDF de 10 Mo et 50 pages au plus. Le fichier d'origine n'est jamais modifié.">
        Signer un document
      </PageTitle>
      <input
        ref={picker}
        type="file"
        accept="application/pdf,.pdf"
        hidden
        aria-label="Fichier PDF"
        onChange={(e) => picked(e.currentTarget.files?.[0])}
      />
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {file ? (
        <>
          <TextField
            label="Nom du document"
            maxLength={TITLE_MAX}
            value={title}
            onChange={setTitle}
            isDisabled={busy}
          />
          {clients.length > 0 ? (
            <SelectField
              label="Client (facultatif)"
              value={client}
              onChange={setClient}
              options={[{ value: '', label: 'Aucun client' }, ...clients.map((c) => ({ value: c.id, label: c.name }))]}
            />
          ) : null}
        </>
      ) : null}
      <Actions>
        {file ? (
          <>
            <Button variant="primary" isDisabled={busy} onPress={proceed}>
              {busy ? 'Import en cours…' : 'Continuer'}
            </Button>
            <Button isDisabled={busy} onPress={() => picker.current?.click()}>
              Choisir un autre PDF
            </Button>
          </>
        ) : (
          <Button variant="primary" isDisabled={busy} onPress={() => picker.current?.click()}>
            Choisir un PDF
          </Button>
        )}
        <Button variant="plain" isDisabled={busy} onPress={() => frame.go({ name: 'documents' })}>
          Documents signés
        </Button>
      </Actions>
      <Button variant="plain" isDisabled={busy} onPress={() => void frame.loadHome()}>
        Retour à l'accueil
      </Button>
    </div>
  );
}
