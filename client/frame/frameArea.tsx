// The frame's own screens (start-up, sign-in, home, team, actions to approve, settings list,
// sign-out) and its opening of a search result, registered like any area's.
import { ActionsScreen } from './actions/ActionsScreen';
import { AdjustScreen } from './actions/AdjustScreen';
import { VerifyScreen } from './actions/VerifyScreen';
import { defineArea } from './areas';
import { BusyPage } from './BusyPage';
import type { FrameController } from './FrameController';
import { HomeScreen } from './home/HomeScreen';
import type { Screen } from './screens';
import { SettingsScreen } from './SettingsScreen';
import { PairingScreen } from './signin/PairingScreen';
import { SignInScreen } from './signin/SignInScreen';
import { SignUpScreen } from './signin/SignUpScreen';
import { SignOutScreen } from './SignOutScreen';
import { TeamScreen } from './team/TeamScreen';

/** A result from the search or a client page, by kind; lists then come back to `from`. */
function openResult(frame: FrameController) {
  return async (kind: string, id: string, from: Screen): Promise<void> => {
    switch (kind) {
      case 'QUOTES':
        return frame.open.openQuote(id, from);
      case 'INVOICES':
        return frame.open.openInvoice(id, from);
      case 'FOLDERS':
        frame.go({ name: 'dossier', id }, { returnScreen: from });
        return;
      case 'MISSIONS':
        frame.go({ name: 'mission', id }, { returnScreen: from });
        return;
      case 'RECEIVED':
        frame.go({ name: 'recue', id }, { returnScreen: from });
        return;
      case 'CLIENTS':
        frame.go({ name: 'client', id });
        return;
      default:
        frame.go({ name: 'document', id }, { returnScreen: from });
    }
  };
}

export const frameArea = defineArea({
  name: 'frame',
  screens: {
    chargement: { section: null, back: null, render: () => <BusyPage /> },
    connexion: { section: null, back: null, render: (screen) => <SignInScreen screen={screen} /> },
    inscription: { section: null, back: { name: 'connexion' }, render: () => <SignUpScreen /> },
    'code-acces': { section: null, back: { name: 'connexion' }, render: () => <PairingScreen /> },
    deconnexion: {
      section: null,
      back: (screen) => screen.back,
      render: (screen) => <SignOutScreen screen={screen} />,
    },
    accueil: { section: 'accueil', back: null, render: (screen) => <HomeScreen screen={screen} /> },
    'mes-points': { section: 'accueil', back: (screen) => screen.from },
    'a-effacer': { section: 'accueil', back: 'home' },
    actions: { section: 'accueil', back: 'home', render: () => <ActionsScreen /> },
    verifier: {
      section: 'accueil',
      back: { name: 'actions' },
      render: (screen) => <VerifyScreen key={screen.id} screen={screen} />,
    },
    ajuster: {
      section: 'accueil',
      back: (screen) => ({ name: 'verifier', id: screen.action.id }),
      render: (screen) => <AdjustScreen screen={screen} />,
    },
    equipe: { section: 'equipe', back: 'home', render: () => <TeamScreen /> },
    recherche: { section: null, back: 'home' },
    reglages: { section: 'reglages', back: null, render: () => <SettingsScreen /> },
  },
  openings: (frame) => ({ openResult: openResult(frame) }),
});
