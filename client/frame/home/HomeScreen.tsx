import { Actions, Button, Card, PageTitle, StatusLine, TextField } from '../../ui';
import { useFrame } from '../FrameContext';
import { calmSummary, offlineLine } from './homeSummary';
import { ActionsPoint } from '../actions/ActionsPoint';
import { OFFLINE_NOTE } from '../sidebar';
import { missionsListTitle } from '../coreBindings';
import type { HomeRecord, Screen } from '../screens';
import './home.css';

function CreationButtons() {
  const { frame, offline } = useFrame();
  return (
    <div className="home-create">
      <h2 className="home-section-title">Pour continuer</h2>
      <Actions>
        <Button variant="primary" onPress={() => void frame.open.newQuote()}>
          Nouveau devis
        </Button>
        <Button isDisabled={offline} onPress={() => frame.go({ name: 'devis-dictee' })}>
          Dicter un devis
        </Button>
        <Button isDisabled={offline} onPress={() => frame.go({ name: 'client-nouveau' })}>
          Nouveau client
        </Button>
      </Actions>
    </div>
  );
}

function AreaButtons({ record }: { record: HomeRecord }) {
  const { frame, state, offline, mayDownload } = useFrame();
  const me = record.me;
  const areas: { label: string; screen: Screen; offline?: boolean; show?: boolean }[] = [
    { label: missionsListTitle(state.tradePack), screen: { name: 'missions' }, offline: true },
    { label: 'Mon planning', screen: { name: 'planning' }, offline: true },
    { label: 'Demandes', screen: { name: 'demandes' } },
    { label: 'Mes devis', screen: { name: 'devis' }, offline: true },
    { label: 'Mes clients', screen: { name: 'clients', archived: false } },
    { label: 'Mes factures', screen: { name: 'factures' } },
    { label: "Analyse d'activité", screen: { name: 'analyse' } },
    { label: 'Mes frais', screen: { name: 'frais' } },
    { label: 'Mes chiffres', screen: { name: 'recettes' }, show: state.micro !== null },
    { label: 'Factures reçues', screen: { name: 'recues' } },
    { label: 'Ma banque', screen: { name: 'banque-dispo' } },
    { label: 'Mon catalogue', screen: { name: 'catalogue' } },
    { label: 'Dossiers administratifs', screen: { name: 'dossiers' } },
    { label: 'Signer un document', screen: { name: 'document-signer', id: null, base: 'latest' } },
    { label: 'Pour mon comptable', screen: { name: 'comptable', company: me.organization.name }, show: mayDownload },
  ];
  return (
    <div className="home-areas">
      {!offline ? (
        <TextField
          label="Chercher"
          type="search"
          placeholder="Client, numéro ou montant"
          value=""
          onChange={(q) => frame.go({ name: 'recherche', q })}
        />
      ) : null}
      <Button variant="primary" isDisabled={offline} onPress={() => frame.go({ name: 'equipe', me })}>
        Mon équipe
      </Button>
      <div className="home-areas__grid">
        {areas
          .filter((a) => a.show !== false)
          .map((a) => (
            <Button key={a.label} isDisabled={offline && !a.offline} onPress={() => frame.go(a.screen)}>
              {a.label}
            </Button>
          ))}
      </div>
      {offline ? <p className="home-muted">{OFFLINE_NOTE}</p> : null}
      {!offline ? (
        <Button variant="plain" onPress={() => frame.setFeedbackOpen(true)}>
          Faire un retour
        </Button>
      ) : null}
      <Button variant="plain" onPress={() => void frame.signOut()}>
        Me déconnecter
      </Button>
    </div>
  );
}

export function HomeScreen({ screen }: { screen: HomeRecord }) {
  const { kind, formatTime } = useFrame();
  const offlineSince = screen.offlineSince;
  const summary = calmSummary(screen);
  return (
    <div className="frame-page home" data-screen="accueil">
      <PageTitle subtitle={kind === 'column' ? screen.me.organization.name : undefined}>
        Bonjour {screen.me.user.displayName}
      </PageTitle>
      {offlineSince !== undefined ? (
        <StatusLine tone="pending">{offlineLine(formatTime(offlineSince))}</StatusLine>
      ) : kind === 'shell' ? (
        <Card className="home-calm" label="Résumé">
          {summary.allClear ? <h2 className="home-calm__title">Tout est à jour.</h2> : null}
          {summary.lines.map((line) => (
            <StatusLine key={line.text} tone={line.tone}>
              {line.text}
            </StatusLine>
          ))}
        </Card>
      ) : null}
      {offlineSince === undefined ? <ActionsPoint count={screen.actionsToApprove} /> : null}
      {kind === 'shell' && offlineSince === undefined ? <CreationButtons /> : null}
      {kind !== 'shell' ? <AreaButtons record={screen} /> : null}
    </div>
  );
}
