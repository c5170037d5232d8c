// The money and compliance screens as the program registers them; those still to build show the
// shared placeholder.
import { defineArea } from '../frame';
import { DeclarationScreen } from './books/DeclarationScreen';
import { ReceiptAddScreen } from './books/ReceiptAddScreen';
import { ReceiptsScreen } from './books/ReceiptsScreen';
import { ThresholdsScreen } from './thresholds/ThresholdsScreen';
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
    'banque-pointer': { section: 'banque', back: 'home' },
    'banque-dispo': { section: 'banque', back: 'home' },
    recues: { section: 'recues', back: 'home' },
    recue: { section: 'recues', back: { name: 'recues' } },
    'recues-reglage': { section: 'reglages', back: { name: 'recues' } },
    declarations: {
      section: 'declarations',
      back: (screen) => (screen.back === 'accueil' ? 'home' : { name: 'recues-reglage' }),
    },
  },
});
