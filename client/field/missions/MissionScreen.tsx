import { useEffect, useState } from 'react';
import { missionSchema, missionWords, type Mission, type MissionReport, type SignedQuote } from '../../core';
import { BackButton, offlineLine, useCall, useFrame } from '../../frame';
import { Actions, Button, Card, Dialog, Message, PageTitle, StatusLine } from '../../ui';
import { cancelQuestion, sheetButtons, sheetFacts, statusLabel, type SheetAction } from './missionView';
import { ReportCard } from '../reports/ReportCard';
import { reportDays } from '../reports/reportList';
import { useCachedRead } from './useCachedRead';
import './missions.css';

// The mission sheet: where it stands, its facts, the moves of its status and its invoice.
export function MissionScreen({ id }: { id: string }) {
  const { frame, state, formatTime } = useFrame();
  const api = frame.core.api;
  const words = missionWords(state.tradePack);
  const zone = state.identity?.organization.timeZone ?? null;
  const read = useCachedRead(`mission:${id}`, () => api.mission(id), missionSchema);
  // A move's answer replaces the record read, until the next reading.
  const [moved, setMoved] = useState<Mission | null>(null);
  const [quote, setQuote] = useState<SignedQuote | null>(null);
  const [reports, setReports] = useState<MissionReport[]>([]);
  const [confirming, setConfirming] = useState(false);
  const call = useCall('missions');
  const quoteRead = useCall('missions');
  const reportsRead = useCall('missions');
  useEffect(() => setMoved(null), [read.value]);
  const mission = moved ?? read.value;

  useEffect(() => {
    void reportsRead.read(() => api.missionReports(id), { done: setReports, failure: () => null });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api, id, state.refresh]);

  // The linked quote says whether its invoice can be prepared: read only for a finished mission.
  const quoteId = mission?.status === 'TERMINEE' ? mission.quoteId : null;
  useEffect(() => {
    setQuote(null);
    if (quoteId) void quoteRead.read(() => api.quote(quoteId), { done: setQuote, failure: () => null });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api, quoteId]);

  if (!mission) {
    return (
      <div className="frame-page" data-screen="mission">
        <PageTitle>{words.singular}</PageTitle>
        {read.error ? <Message tone="warning">{read.error}</Message> : <p>Chargement…</p>}
        <BackButton onPress={() => frame.go({ name: 'missions' })} />
      </div>
    );
  }

  const here = { name: 'mission' as const, id };
  const buttons = sheetButtons(mission, quote, words);
  const [status, tone] = statusLabel(mission.status, words);

  const act = (action: SheetAction) => {
    switch (action.kind) {
      case 'move':
        return void call.run(() => api.missionStatus(mission.id, action.to), {
          done: (answer) => {
            setMoved(answer);
            setConfirming(false);
          },
        });
      case 'invoice':
        return void call.run(() => api.invoiceFromQuote(mission.quoteId ?? ''), {
          done: (invoice) => frame.open.openInvoice(invoice.id, here),
          failure: (failure) => frame.core.errorMessage(failure, 'facture'),
        });
      case 'folder':
        return frame.go({ name: 'dossier-nouveau', clientId: mission.clientId, missionId: mission.id, back: here });
      case 'edit':
        return frame.go({ name: 'mission-form', mission, back: here });
      case 'cancel':
        return setConfirming(true);
      case 'list':
        return frame.go({ name: 'missions' });
    }
  };
  const statusButton = (action: SheetAction) => action.kind === 'move' || action.kind === 'invoice';

  return (
    <div className="frame-page" data-screen="mission">
      <PageTitle>{mission.title}</PageTitle>
      {read.fetchedAt !== null ? (
        <Message tone="pending">
          {offlineLine(formatTime(read.fetchedAt))} Il faut du réseau pour voir les envois.
        </Message>
      ) : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      <Actions>
        {buttons.primary ? (
          <Button variant="primary" isBusy={call.busy} onPress={() => act(buttons.primary as SheetAction)}>
            {buttons.primary.label}
          </Button>
        ) : null}
        {buttons.secondary.map((action) => (
          <Button
            key={action.label}
            variant={action.kind === 'cancel' || action.kind === 'list' ? 'plain' : 'secondary'}
            isDisabled={statusButton(action) && call.busy}
            onPress={() => act(action)}
          >
            {action.label}
          </Button>
        ))}
      </Actions>
      <div className="mission-sheet">
        <div className="mission-sheet__main">
          <section aria-label="Remontées">
            <h2 className="mission-sheet__title">Remontées</h2>
            {reports.length === 0 ? (
              <p className="missions-empty">Aucune photo ni aucun vocal pour l'instant.</p>
            ) : null}
            {reportDays(reports, zone).map((day, index) => (
              <section key={`${day.title}-${index}`} aria-label={day.title} className="mission-reports__day">
                <h3>{day.title}</h3>
                {day.reports.map((report) => (
                  <ReportCard key={report.id} report={report} timeZone={zone} />
                ))}
              </section>
            ))}
          </section>
        </div>
        <Card className="mission-sheet__side" label={words.singular}>
          {tone === 'neutral' ? <p>{status}</p> : <StatusLine tone={tone}>{status}</StatusLine>}
          <dl className="mission-facts">
            {sheetFacts(mission).map(([label, value]) => (
              <div key={label} className="mission-facts__row">
                <dt>{label}</dt>
                <dd className="mission-sheet__text">{value}</dd>
              </div>
            ))}
          </dl>
          {mission.steps.length > 0 ? (
            <section aria-label="Étapes">
              <h2 className="mission-sheet__title">Étapes</h2>
              <ul>
                {mission.steps.map((step, i) => (
                  <li key={i}>{step}</li>
                ))}
              </ul>
            </section>
          ) : null}
          {mission.instructions ? (
            <section aria-label="Consignes">
              <h2 className="mission-sheet__title">Consignes</h2>
              <p className="mission-sheet__text">{mission.instructions}</p>
            </section>
          ) : null}
        </Card>
      </div>
      <Dialog
        title={buttons.secondary.find((a) => a.kind === 'cancel')?.label ?? ''}
        isOpen={confirming}
        onClose={() => setConfirming(false)}
        actions={
          <>
            <Button
              variant="danger"
              isBusy={call.busy}
              onPress={() => act({ kind: 'move', to: 'ANNULEE', label: 'Oui, annuler' })}
            >
              Oui, annuler
            </Button>
            <Button onPress={() => setConfirming(false)}>Non, garder</Button>
          </>
        }
      >
        <p>{cancelQuestion(words)}</p>
      </Dialog>
    </div>
  );
}
