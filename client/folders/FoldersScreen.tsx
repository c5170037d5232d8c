import { useEffect, useState } from 'react';
import type { FolderSummary } from '../core';
import { BackButton, useCall, useFrame } from '../frame';
import { Actions, Button, List, Message, PageTitle } from '../ui';
import { summaryLine } from './folderText';
import './folders.css';

export function FoldersScreen({ archived }: { archived: boolean }) {
  const { frame, state } = useFrame();
  const timeZone = state.identity?.organization.timeZone ?? null;
  const [rows, setRows] = useState<FolderSummary[] | null>(null);
  const call = useCall('dossiers');

  useEffect(() => {
    void call.read(() => frame.core.api.folders(archived), setRows);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, archived, state.refresh]);

  return (
    <div className="frame-page" data-screen="dossiers">
      <PageTitle>Dossiers administratifs</PageTitle>
      <Actions>
        <Button
          variant="primary"
          onPress={() =>
            frame.go({ name: 'dossier-nouveau', clientId: null, missionId: null, back: { name: 'dossiers' } })
          }
        >
          Ouvrir un dossier
        </Button>
        <Button onPress={() => frame.go({ name: 'listes-pieces', back: { name: 'dossiers' } })}>
          Mes listes de pièces
        </Button>
        <Button variant="plain" onPress={() => frame.go({ name: 'dossiers', archived: !archived })}>
          {archived ? 'Voir les dossiers en cours' : 'Voir les dossiers rangés'}
        </Button>
      </Actions>
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {rows && rows.length === 0 ? (
        <p className="folders-muted">
          Aucun dossier pour l'instant. Un dossier s'ouvre seul quand votre client accepte un devis lié à une liste de
          pièces, ou à la main.
        </p>
      ) : null}
      {rows && rows.length > 0 ? (
        <List
          label="Dossiers administratifs"
          entries={rows.map((row) => ({
            id: row.id,
            textValue: row.title,
            content: (
              <div className="folders-row">
                <strong className="folders-row__title">{row.title}</strong>
                <span>{summaryLine(row, timeZone)}</span>
              </div>
            ),
          }))}
          onAction={(id) => frame.go({ name: 'dossier', id })}
        />
      ) : null}
      <BackButton label="Retour à l'accueil" onPress={() => void frame.loadHome()} />
    </div>
  );
}
