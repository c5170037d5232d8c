// The money and compliance screens, still to build, as the program registers them.
import { defineArea } from '../frame';
import { MatchingScreen } from './bank/MatchingScreen';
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
    'banque-pointer': { section: 'banque', back: 'home', render: () => <MatchingScreen /> },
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
