// The client requests screens, as the program registers them.
import { defineArea } from '../frame';
import { AddressScreen } from './AddressScreen';
import { LinkScreen } from './LinkScreen';
import { ReplyScreen } from './ReplyScreen';
import { RequestScreen } from './RequestScreen';
import { RequestsScreen } from './RequestsScreen';
import './screens';

export const requestsArea = defineArea({
  name: 'requests',
  screens: {
    demandes: { section: 'demandes', back: 'home', render: () => <RequestsScreen /> },
    demande: {
      section: 'demandes',
      back: { name: 'demandes' },
      render: (screen) => <RequestScreen key={screen.id} id={screen.id} />,
    },
    'reponse-demande': {
      section: 'demandes',
      back: (screen) => ({ name: 'demande', id: screen.id }),
      // A draft for another slot starts the form afresh.
      render: (screen) => (
        <ReplyScreen
          key={`${screen.id}:${screen.initial?.slot?.startsAt ?? ''}:${screen.notice ?? ''}`}
          id={screen.id}
          initial={screen.initial}
          notice={screen.notice}
        />
      ),
    },
    'adresse-transfert': { section: 'reglages', back: { name: 'demandes' }, render: () => <AddressScreen /> },
    'lien-demande': { section: 'reglages', back: { name: 'demandes' }, render: () => <LinkScreen /> },
  },
});
