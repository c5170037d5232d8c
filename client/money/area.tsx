// The money and compliance screens as the program registers them; those still to build show the
// shared placeholder.
import { defineArea } from '../frame';
import { MatchingScreen } from './bank/MatchingScreen';
import { DeclarationScreen } from './books/DeclarationScreen';
import { ReceiptAddScreen } from './books/ReceiptAddScreen';
import { ReceiptsScreen } from './books/ReceiptsScreen';
import { ThresholdsScreen } from './thresholds/ThresholdsScreen';
import { EinvoiceSettingsScreen } from './einvoice/EinvoiceSettingsScreen';
import { ReceivedInvoiceScreen } from './einvoice/ReceivedInvoiceScreen';
import { ReceivedListScreen } from './einvoice/ReceivedListScreen';
import './screens';

export const moneyArea = defineArea({
  name: 'money',
  screens: {
    recettes: { section: 'chiffres', back: 'home', render: () => <ReceiptsScreen /> },
    'recette-ajout': { section: 'chiffres', back: { name: 'recettes' }, render: () => <ReceiptAddScreen /> },
    declarer: {
      section: 'chiffres',
      back: 'home',
      render: (screen) => <DeclarationScreen key={screen.periodStart ?? 'current'} periodStart={screen.periodStart} />,
    },
    seuils: { section: 'chiffres', back: 'home', render: () => <ThresholdsScreen /> },
    analyse: { section: 'analyse', back: 'home' },
    comptable: { section: 'comptable', back: 'home' },
    frais: { section: 'frais', back: 'home' },
    'frais-ajout': { section: 'frais', back: { name: 'frais' } },
    'banque-import': { section: 'banque', back: 'home' },
    'banque-pointer': { section: 'banque', back: 'home', render: () => <MatchingScreen /> },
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
