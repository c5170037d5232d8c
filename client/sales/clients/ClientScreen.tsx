import { useEffect, useState } from 'react';
import { ApiError, formatAmount, missionWords } from '../../core';
import { Actions, Button, Card, Dialog, Figures, List, Message, PageTitle, StatusLine } from '../../ui';
import { useCall, useFrame, BackButton } from '../../frame';
import {
  ANONYMIZE_TEXT,
  anonymizeRefusal,
  archiveText,
  contactLine,
  dueHelp,
  openPhrases,
  overviewLine,
  sectionLabel,
  statusLine,
} from './clientOverview';
import type { Overview, Section, SectionKey } from './clientRecord';
import { refreshClientsCache } from './refreshClientsCache';
import './clients.css';

type Confirming = { kind: 'archive'; text: string } | { kind: 'anonymize' } | null;

export function ClientScreen({ id }: { id: string }) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const words = missionWords(state.tradePack);
  const timeZone = state.identity?.organization.timeZone ?? null;
  const [overview, setOverview] = useState<Overview | null>(null);
  const reading = useCall('general');
  const loadError = reading.error;
  const call = useCall('general');
  const { busy, error } = call;
  const [whole, setWhole] = useState<Partial<Record<SectionKey, Section>>>({});
  const [confirming, setConfirming] = useState<Confirming>(null);
  const [reloads, setReloads] = useState(0);

  useEffect(() => {
    void reading.read(
      () => api.clientOverview(id),
      (answer) => {
        setOverview(answer);
        setWhole({});
      },
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api, frame, id, state.refresh, reloads]);

  const fetchSection = async (key: SectionKey): Promise<Section | undefined> => {
    const answer = await api.clientOverview(id, key);
    return answer.sections.find((s) => s.key === key);
  };

  // Runs one call of the page; its failure shows on the overview.
  const attempt = (run: () => Promise<void>, onFailure?: (failure: unknown) => string | null) =>
    call.run(run, { failure: (failure) => onFailure?.(failure) ?? frame.core.errorMessage(failure, 'general') });

  if (loadError) {
    return (
      <div className="frame-page" data-screen="client">
        <Message tone="warning">{loadError}</Message>
        <Actions>
          <Button onPress={() => frame.go({ name: 'clients', archived: false })}>Retour</Button>
        </Actions>
      </div>
    );
  }
  if (!overview) return <div className="frame-page" data-screen="client" aria-busy="true" />;

  const { client, totals } = overview;
  const anonymized = client.anonymizedAt !== null;
  const here = { name: 'client' as const, id };
  const status = statusLine(client, timeZone);

  const askArchive = () =>
    attempt(async () => {
      const present = overview.sections
        .map((s) => s.key)
        .filter((k) => k === 'QUOTES' || k === 'FOLDERS' || k === 'MISSIONS');
      const fetched: Partial<Record<SectionKey, Section>> = {};
      for (const key of present) fetched[key] = await fetchSection(key);
      setConfirming({ kind: 'archive', text: archiveText(client.name, openPhrases(overview, fetched, words), words) });
    });
  const archive = () =>
    attempt(async () => {
      await api.archiveClient(id);
      refreshClientsCache(frame);
      setConfirming(null);
      frame.showNotice('Client archivé.', 'ok');
      setReloads((n) => n + 1);
    });
  const restore = () =>
    attempt(async () => {
      await api.restoreClient(id);
      refreshClientsCache(frame);
      frame.showNotice('Client ressorti.', 'ok');
      setReloads((n) => n + 1);
    });
  const anonymize = () =>
    attempt(
      async () => {
        try {
          await api.anonymizeClient(id);
        } finally {
          setConfirming(null);
        }
        refreshClientsCache(frame);
        frame.showNotice('Client anonymisé.', 'ok');
        setReloads((n) => n + 1);
      },
      (failure) => (failure instanceof ApiError ? anonymizeRefusal(failure.code, words) : null),
    );
  const toggleSection = (key: SectionKey) =>
    attempt(async () => {
      if (whole[key]) {
        setWhole(({ [key]: _, ...rest }) => rest);
        return;
      }
      const section = await fetchSection(key);
      if (section) setWhole((w) => ({ ...w, [key]: section }));
    });

  return (
    <div className="frame-page" data-screen="client">
      <PageTitle>{client.name}</PageTitle>
      {anonymized ? null : (
        <Actions>
          {client.archived ? (
            <Button variant="primary" isBusy={busy} onPress={() => void restore()}>
              Ressortir ce client
            </Button>
          ) : (
            <Button variant="primary" onPress={() => void frame.open.newQuote(client.id)}>
              Nouveau devis
            </Button>
          )}
        </Actions>
      )}
      {error ? <Message tone="warning">{error}</Message> : null}
      <div className="client-overview">
        <div className="client-overview__main">
          <div className="client-cards">
            <Card label={`Facturé en ${totals.year}`}>
              <h2 className="client-section__title">Facturé en {totals.year}</h2>
              <p className="client-card__figure">
                <span className="amount">{formatAmount(totals.invoicedCents)}</span>
              </p>
              <p className="client-card__help">TTC, avoirs déduits</p>
            </Card>
            <Card label="Reste à payer">
              <h2 className="client-section__title">Reste à payer</h2>
              <p className={`client-card__figure${totals.dueCents > 0 ? ' client-card__figure--pending' : ''}`}>
                <span className="amount">{formatAmount(totals.dueCents)}</span>
              </p>
              <p className="client-card__help">{dueHelp(totals.dueCount)}</p>
            </Card>
          </div>
          {overview.sections.length === 0 ? <p className="client-empty">Rien pour ce client pour l'instant.</p> : null}
          {overview.sections.map((section) => {
            const shown = whole[section.key] ?? section;
            return (
              <section key={section.key} className="client-section" aria-label={sectionLabel(section.key, words)}>
                <h2 className="client-section__title">
                  {sectionLabel(section.key, words)} ({section.count})
                </h2>
                <List
                  label={sectionLabel(section.key, words)}
                  entries={shown.lines.map((line) => {
                    const view = overviewLine(section.key, line, words);
                    return {
                      id: line.id,
                      textValue: view.title,
                      content: (
                        <div className="clients-row">
                          <span className="clients-row__name">{view.title}</span>
                          {view.tone === 'neutral' ? (
                            <span>
                              <Figures>{view.detail}</Figures>
                            </span>
                          ) : (
                            <StatusLine tone={view.tone}>
                              <Figures>{view.detail}</Figures>
                            </StatusLine>
                          )}
                        </div>
                      ),
                    };
                  })}
                  onAction={(lineId) => void frame.open.openResult(section.key, lineId, here)}
                />
                {whole[section.key] ? (
                  <Button variant="plain" onPress={() => void toggleSection(section.key)}>
                    Voir moins
                  </Button>
                ) : section.count > section.lines.length ? (
                  <Button variant="plain" onPress={() => void toggleSection(section.key)}>
                    Tout voir ({section.count})
                  </Button>
                ) : null}
              </section>
            );
          })}
        </div>
        <Card className="client-overview__side" label="Coordonnées">
          {status ? <p>{status}</p> : null}
          {anonymized ? null : (
            <>
              <p>{contactLine(client)}</p>
              <Button onPress={() => frame.go({ name: 'client-fiche', client, back: here })}>Modifier</Button>
            </>
          )}
        </Card>
      </div>
      <Actions>
        {!client.archived ? (
          <Button variant="plain" isDisabled={busy} onPress={() => void askArchive()}>
            Archiver ce client
          </Button>
        ) : null}
        {!anonymized ? (
          <Button rank="destructive" isDisabled={busy} onPress={() => setConfirming({ kind: 'anonymize' })}>
            Anonymiser ce client
          </Button>
        ) : null}
      </Actions>
      <Dialog
        title="Archiver ce client ?"
        isOpen={confirming?.kind === 'archive'}
        onClose={() => setConfirming(null)}
        actions={
          <>
            <Button variant="primary" isBusy={busy} onPress={() => void archive()}>
              Archiver
            </Button>
            <Button onPress={() => setConfirming(null)}>Garder</Button>
          </>
        }
      >
        <p>{confirming?.kind === 'archive' ? confirming.text : ''}</p>
      </Dialog>
      <Dialog
        title="Anonymiser ce client ?"
        isOpen={confirming?.kind === 'anonymize'}
        onClose={() => setConfirming(null)}
        actions={
          <>
            <Button variant="danger" isBusy={busy} onPress={() => void anonymize()}>
              Anonymiser
            </Button>
            <Button onPress={() => setConfirming(null)}>Annuler</Button>
          </>
        }
      >
        <p>{ANONYMIZE_TEXT}</p>
      </Dialog>
      <BackButton onPress={() => frame.go({ name: 'clients', archived: false })} />
    </div>
  );
}
