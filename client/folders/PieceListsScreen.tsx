import { useEffect, useState } from 'react';
import type { PieceList } from '../core';
import { BackButton, useCall, useFrame, type Screen } from '../frame';
import { Actions, Button, Card, List, Message, PageTitle, RadioGroup, StatusLine, TextField } from '../ui';
import { FORMAT_TEXT } from './folderText';
import { checkedList, examplesFor, listLine, NEW_PIECE, PIECES_PER_LIST, type ListDraft } from './pieceLists';
import './folders.css';

type Editing = { id: string | null; draft: ListDraft };

export function PieceListsScreen({ back }: { back: Screen }) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const [lists, setLists] = useState<PieceList[] | null>(null);
  const [editing, setEditing] = useState<Editing | null>(null);
  const [info, setInfo] = useState<string | null>(null);
  const [reloads, setReloads] = useState(0);
  const call = useCall('dossiers');

  useEffect(() => {
    void call.read(
      () => api.pieceLists(),
      (read) => setLists(read.filter((l) => !l.archived)),
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, reloads, state.refresh]);

  const done = (text: string) => {
    setEditing(null);
    setInfo(text);
    setReloads((n) => n + 1);
  };

  if (editing) return <ListEditor editing={editing} onDone={done} onBack={() => setEditing(null)} />;

  const open = (id: string | null, draft: ListDraft) => {
    setInfo(null);
    setEditing({ id, draft });
  };
  return (
    <div className="frame-page" data-screen="listes-pieces">
      <PageTitle>Mes listes de pièces</PageTitle>
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {info ? <Message tone="ok">{info}</Message> : null}
      {lists && lists.length === 0 ? (
        <>
          <p>Aucune liste pour l'instant. Partez d'un exemple ou créez la vôtre.</p>
          {examplesFor(state.tradePack).map((example) => (
            <Card key={example.name} label={example.name}>
              <StatusLine tone="pending">Exemple à adapter</StatusLine>
              <h2>{example.name}</h2>
              <ul>
                {example.items.map((p) => (
                  <li key={p.label}>{p.label}</li>
                ))}
              </ul>
              <Button onPress={() => open(null, structuredClone(example))}>Partir de cet exemple</Button>
            </Card>
          ))}
        </>
      ) : null}
      {lists && lists.length > 0 ? (
        <List
          label="Mes listes de pièces"
          entries={lists.map((l) => ({
            id: l.id,
            textValue: l.name,
            content: (
              <div className="folders-row">
                <strong className="folders-row__title">{l.name}</strong>
                <span>{listLine(l)}</span>
              </div>
            ),
          }))}
          onAction={(id) => {
            const l = lists.find((x) => x.id === id);
            if (l) open(l.id, { name: l.name, items: l.items, catalogItemIds: l.catalogItemIds });
          }}
        />
      ) : null}
      <Actions>
        <Button
          variant="primary"
          onPress={() => open(null, { name: '', items: [{ ...NEW_PIECE }], catalogItemIds: [] })}
        >
          Nouvelle liste
        </Button>
      </Actions>
      <BackButton label="Retour" onPress={() => frame.go(back)} />
    </div>
  );
}

function ListEditor({
  editing,
  onDone,
  onBack,
}: {
  editing: Editing;
  onDone: (text: string) => void;
  onBack: () => void;
}) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const [draft, setDraft] = useState(editing.draft);
  const call = useCall('dossiers');
  const setPiece = (i: number, patch: Partial<ListDraft['items'][number]>) =>
    setDraft({ ...draft, items: draft.items.map((p, j) => (j === i ? { ...p, ...patch } : p)) });

  const save = () => {
    const checked = checkedList(draft);
    if (!checked) return call.setError('Donnez un nom à la liste et à chaque pièce (80 caractères au plus).');
    void call.run(
      () => (editing.id ? api.updatePieceList(editing.id, checked) : api.createPieceList(checked)),
      () => onDone('Liste enregistrée.'),
    );
  };

  return (
    <div className="frame-page" data-screen="listes-pieces">
      <PageTitle>{editing.id ? 'Modifier la liste' : 'Nouvelle liste'}</PageTitle>
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      <TextField
        label="Nom de la liste"
        maxLength={80}
        value={draft.name}
        onChange={(name) => setDraft({ ...draft, name })}
      />
      {draft.items.map((p, i) => (
        <Card key={i} label={`Pièce ${i + 1}`}>
          <TextField
            label={`Pièce ${i + 1}`}
            maxLength={80}
            value={p.label}
            onChange={(label) => setPiece(i, { label })}
          />
          <TextField
            label="Consigne pour le client (facultatif)"
            maxLength={300}
            value={p.instructions}
            onChange={(instructions) => setPiece(i, { instructions })}
          />
          <RadioGroup
            label="Format accepté"
            value={p.accept}
            onChange={(accept) => setPiece(i, { accept })}
            options={(['LES_DEUX', 'PHOTO', 'PDF'] as const).map((value) => ({ value, label: FORMAT_TEXT[value] }))}
          />
          {draft.items.length > 1 ? (
            <Button
              variant="plain"
              onPress={() => setDraft({ ...draft, items: draft.items.filter((_, j) => j !== i) })}
            >
              Retirer
            </Button>
          ) : null}
        </Card>
      ))}
      <Actions>
        {draft.items.length < PIECES_PER_LIST ? (
          <Button onPress={() => setDraft({ ...draft, items: [...draft.items, { ...NEW_PIECE }] })}>
            Ajouter une pièce
          </Button>
        ) : null}
        <Button variant="primary" isDisabled={call.busy} onPress={save}>
          Enregistrer
        </Button>
        {editing.id ? (
          <Button
            variant="plain"
            isDisabled={call.busy}
            onPress={() =>
              void call.run(
                () => api.archivePieceList(editing.id ?? ''),
                () => onDone('Liste retirée : les dossiers déjà ouverts ne changent pas.'),
              )
            }
          >
            Retirer la liste
          </Button>
        ) : null}
        <Button variant="plain" onPress={onBack}>
          Retour
        </Button>
      </Actions>
    </div>
  );
}
