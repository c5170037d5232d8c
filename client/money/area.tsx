// The money and compliance screens (most still to build), as the program registers them.
import { defineArea } from '../frame';
import { EinvoiceSettingsScreen } from './einvoice/EinvoiceSettingsScreen';
import { ReceivedInvoiceScreen } from './einvoice/ReceivedInvoiceScreen';
import { ReceivedListScreen } from './einvoice/ReceivedListScreen';
import './screens';

export const moneyArea = defineArea({
  name: 'money',
  screens: {
    recettes: { section: 'chiffres', back: 'home' },
    'recette-ajout': { section: 'chiffres', back: { name: 'recettes' } },
    declarer: { section: 'chiffres', back: 'home' },
    seuils: { section: 'chiffres', back: 'home' },
    analyse: { section: 'analyse', back: 'home' },
    comptable: { section: 'comptable', back: 'home' },
    frais: { section: 'frais', back: 'home' },
    'frais-ajout': { section: 'frais', back: { name: 'frais' } },
    'banque-import': { section: 'banque', back: 'home' },
    'banque-pointer': { section: 'banque', back: 'home' },
    'banque-dispo': { section: 'banque', back: 'home' },
    recues: { section: 'recues', back: 'home', render: () => <ReceivedListScreen /> },
    recue: {
      section: 'recues',
      back: { name: 'recues' },
      render: (screen) => <ReceivedInvoiceScreen key={screen.id} id={screen.id} />,
    },
    'recues-reglage': { section: 'reglages', back: { name: 'recues' }, render: () => <EinvoiceSettingsScreen /> },
    declarations: {
      section: 'declarations',
      back: (screen) => (screen.back === 'accueil' ? 'home' : { name: 'recues-reglage' }),
    },
  },
});
