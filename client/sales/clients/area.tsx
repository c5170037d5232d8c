// The client screens and their opening, as the program registers them.
import { defineArea } from '../../frame';
import { ClientFormScreen } from './ClientFormScreen';
import { ClientScreen } from './ClientScreen';
import { ClientsScreen } from './ClientsScreen';
import { clientOpenings } from './openings';
import './screens';

export const clientsArea = defineArea({
  name: 'sales/clients',
  screens: {
    clients: {
      section: 'clients',
      back: 'home',
      render: (screen) => <ClientsScreen key={String(screen.archived)} archived={screen.archived} />,
    },
    client: {
      section: 'clients',
      back: { name: 'clients', archived: false },
      render: (screen) => <ClientScreen key={screen.id} id={screen.id} />,
    },
    'client-fiche': {
      section: 'clients',
      back: (screen) => screen.back ?? 'home',
      render: (screen) => <ClientFormScreen client={screen.client} back={screen.back} />,
    },
    'client-nouveau': {
      section: 'clients',
      back: { name: 'clients', archived: false },
      render: () => <ClientFormScreen client={null} />,
    },
  },
  openings: clientOpenings,
});
