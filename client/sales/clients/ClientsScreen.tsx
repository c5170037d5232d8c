import { useDeferredValue, useEffect, useMemo, useState } from 'react';
import { Actions, Button, Figures, List, Message, PageTitle, StatusLine, TextField } from '../../ui';
import { useCall, useFrame, BackButton } from '../../frame';
import { orderClients, summaryLine } from './clientList';
import { clientMatches } from './clientSearch';
import type { Client, ClientSummary } from './clientRecord';
import './clients.css';

type Loaded = { clients: Client[]; summaries: ClientSummary[] };

const PAGE = 50;

export function ClientsScreen({ archived }: { archived: boolean }) {
  const { frame, state } = useFrame();
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const call = useCall('general');
  const { error } = call;

  useEffect(() => {
    call.setError(null);
    void call.read(() => frame.core.api.clientsWithSummary(archived), setLoaded);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, archived, state.refresh]);

  const summaries = useMemo(() => new Map((loaded?.summaries ?? []).map((s) => [s.clientId, s])), [loaded]);
  const ordered = useMemo(() => (loaded ? orderClients(loaded.clients, loaded.summaries) : []), [loaded]);
  // Searched by name, town or e-mail, and shown a page at a time: a keystroke redraws a page.
  const [query, setQuery] = useState('');
  const [shownCount, setShownCount] = useState(PAGE);
  const searched = useDeferredValue(query);
  const matching = useMemo(() => ordered.filter((c) => clientMatches(c, searched)), [ordered, searched]);
  const rows = matching.slice(0, shownCount);
  return (
    <div className="frame-page" data-screen="clients">
      <PageTitle>{archived ? 'Clients archivés' : 'Mes clients'}</PageTitle>
      <Actions>
        {archived ? null : (
          <Button variant="primary" onPress={() => frame.go({ name: 'client-nouveau' })}>
            Nouveau client
          </Button>
        )}
        <Button variant="plain" onPress={() => frame.go({ name: 'clients', archived: !archived })}>
          {archived ? 'Mes clients' : 'Clients archivés'}
        </Button>
      </Actions>
      {error ? <Message tone="warning">{error}</Message> : null}
      {loaded && ordered.length === 0 ? (
        <p className="client-empty">{archived ? 'Aucun client archivé.' : "Aucun client pour l'instant."}</p>
      ) : null}
      {ordered.length > 0 ? (
        <TextField
          label="Rechercher un client"
          type="search"
          placeholder="Nom, ville ou email"
          value={query}
          onChange={(text) => {
            setQuery(text);
            setShownCount(PAGE);
          }}
        />
      ) : null}
      {ordered.length > 0 && matching.length === 0 ? <p className="client-empty">Aucun client ne correspond.</p> : null}
      {rows.length > 0 ? (
        <List
          label={archived ? 'Clients archivés' : 'Mes clients'}
          entries={rows.map((client) => {
            const line = summaryLine(summaries.get(client.id));
            return {
              id: client.id,
              textValue: client.name,
              content: (
                <div className="clients-row">
                  <span className="clients-row__name">{client.name}</span>
                  {line.tone === 'neutral' ? (
                    <span className="client-empty">
                      <Figures>{line.text}</Figures>
                    </span>
                  ) : (
                    <StatusLine tone={line.tone}>
                      <Figures>{line.text}</Figures>
                    </StatusLine>
                  )}
                </div>
              ),
            };
          })}
          onAction={(id) => frame.go({ name: 'client', id })}
        />
      ) : null}
      {matching.length > rows.length ? (
        <Button variant="plain" onPress={() => setShownCount((n) => n + PAGE)}>
          Afficher les {Math.min(PAGE, matching.length - rows.length)} suivants
        </Button>
      ) : null}
      <BackButton label="Retour à l'accueil" onPress={() => void frame.loadHome()} />
    </div>
  );
}
