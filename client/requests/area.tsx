// The client requests screens, still to build, as the program registers them.
import { defineArea } from '../frame';
import './screens';

export const requestsArea = defineArea({
  name: 'requests',
  screens: {
    demandes: { section: 'demandes', back: 'home' },
    demande: { section: 'demandes', back: { name: 'demandes' } },
    'reponse-demande': { section: 'demandes', back: (screen) => ({ name: 'demande', id: screen.id }) },
    'adresse-transfert': { section: 'reglages', back: { name: 'demandes' } },
    'lien-demande': { section: 'reglages', back: { name: 'demandes' } },
  },
});
