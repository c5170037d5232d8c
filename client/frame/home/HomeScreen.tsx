import { Mic, Plus, UserPlus } from 'lucide-react';
import { Actions, Button, Card, Icon, PageTitle, StatusLine, TextField, useDisabledNote } from '../../ui';
import { AREA_ICONS } from '../areaIcons';
import { useFrame } from '../FrameContext';
import { calmSummary, offlineLine } from './homeSummary';
import { ActionsPoint } from '../actions/ActionsPoint';
import { RemindersEmailPoint } from './RemindersEmailPoint';
import { MicroPoints } from './MicroPoints';
import { OFFLINE_NOTE, type SidebarEntryId } from '../sidebar';
import { missionsListTitle } from '../coreBindings';
import type { HomeRecord, Screen } from '../screens';
import './home.css';

function CreationButtons() {
  const { frame, offline } = useFrame();
  const offlineNote = useDisabledNote(offline ? 'Il faut du réseau pour dicter un devis ou créer un client.' : null);
  return (
    <div className="home-create">
      <h2 className="home-section-title">Pour continuer</h2>
      <Actions>
        <Button variant="primary" onPress={() => void frame.open.newQuote()}>
          <Icon icon={Plus} />
          Nouveau devis
        </Button>
        <Button
          isDisabled={offline}
          describedBy={offlineNote.describedBy}
          onPress={() => frame.go({ name: 'devis-dictee' })}
        >
          <Icon icon={Mic} />
          Dicter un devis
        </Button>
        <Button
          isDisabled={offline}
          describedBy={offlineNote.describedBy}
          onPress={() => frame.go({ name: 'client-nouveau' })}
        >
          <Icon icon={UserPlus} />
          Nouveau client
        </Button>
      </Actions>
      {offlineNote.note}
    </div>
  );
}

function AreaButtons({ record }: { record: HomeRecord }) {
  const { frame, state, offline, mayDownload } = useFrame();
  const me = record.me;
  const offlineNote = useDisabledNote(offline ? OFFLINE_NOTE : null);
  const areas: { area: SidebarEntryId; label: string; screen: Screen; offline?: boolean; show?: boolean }[] = [
    { area: 'missions', label: missionsListTitle(state.tradePack), screen: { name: 'missions' }, offline: true },
    { area: 'planning', label: 'Mon planning', screen: { name: 'planning' }, offline: true },
    { area: 'demandes', label: 'Demandes', screen: { name: 'demandes' } },
    { area: 'devis', label: 'Mes devis', screen: { name: 'devis' }, offline: true },
    { area: 'clients', label: 'Mes clients', screen: { name: 'clients', archived: false } },
    { area: 'factures', label: 'Mes factures', screen: { name: 'factures' } },
    { area: 'analyse', label: "Analyse d'activité", screen: { name: 'analyse' } },
    { area: 'frais', label: 'Mes frais', screen: { name: 'frais' } },
    { area: 'chiffres', label: 'Mes chiffres', screen: { name: 'recettes' }, show: state.micro !== null },
    { area: 'recues', label: 'Factures reçues', screen: { name: 'recues' } },
    { area: 'banque', label: 'Ma banque', screen: { name: 'banque-dispo' } },
    { area: 'catalogue', label: 'Mon catalogue', screen: { name: 'catalogue' } },
    { area: 'dossiers', label: 'Dossiers administratifs', screen: { name: 'dossiers' } },
    { area: 'signer', label: 'Signer un document', screen: { name: 'document-signer', id: null, base: 'latest' } },
    {
      area: 'comptable',
      label: 'Pour mon comptable',
      screen: { name: 'comptable', company: me.organization.name },
      show: mayDownload,
    },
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
      <Button
        variant="primary"
        isDisabled={offline}
        describedBy={offlineNote.describedBy}
        onPress={() => frame.go({ name: 'equipe', me })}
      >
        <Icon icon={AREA_ICONS.equipe} />
        Mon équipe
      </Button>
      <div className="home-areas__grid">
        {areas
          .filter((a) => a.show !== false)
          .map((a) => (
            <Button
              key={a.label}
              isDisabled={offline && !a.offline}
              describedBy={offline && !a.offline ? offlineNote.describedBy : undefined}
              onPress={() => frame.go(a.screen)}
            >
              <Icon icon={AREA_ICONS[a.area]} />
              {a.label}
            </Button>
          ))}
      </div>
      {offlineNote.note}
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
      {offlineSince === undefined ? <RemindersEmailPoint record={screen} /> : null}
      {offlineSince === undefined ? <MicroPoints record={screen} /> : null}
      {kind === 'shell' && offlineSince === undefined ? <CreationButtons /> : null}
      {kind !== 'shell' ? <AreaButtons record={screen} /> : null}
    </div>
  );
}
