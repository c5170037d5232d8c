// The one page shown by every screen that is not built yet, so that each sidebar entry
// leads somewhere and what remains is visible at a glance in `STILL_TO_BUILD`.
import type { ScreenName } from './screens';
import { BackButton } from './BackButton';
import { PageTitle, Card } from '../ui';
import './frame.css';

export const STILL_TO_BUILD: readonly ScreenName[] = [
  'parcours', 'mes-points', 'a-effacer', 'actions', 'verifier', 'ajuster', 'recherche', 'terrain-mission',
  'demandes', 'demande', 'reponse-demande', 'adresse-transfert', 'lien-demande', 'planning',
  'planning-reglages', 'missions', 'mission', 'mission-form', 'devis', 'devis-brouillon', 'devis-dictee',
  'devis-apercu', 'devis-signe', 'devis-envoi', 'reglages-devis', 'factures', 'facture-brouillon',
  'facture-acompte', 'facture-apercu', 'facture-emise', 'facture-avoir', 'facture-paye', 'facture-envoi',
  'reglages-factures', 'clients', 'client', 'client-fiche', 'client-nouveau', 'catalogue', 'fiche', 'saisie',
  'historique', 'reprendre', 'recettes', 'recette-ajout', 'declarer', 'seuils', 'analyse', 'comptable',
  'frais', 'frais-ajout', 'banque-import', 'banque-pointer', 'banque-dispo', 'recues', 'recue',
  'recues-reglage', 'declarations', 'dossiers', 'dossier', 'dossier-nouveau', 'dossier-piece',
  'dossier-envoi', 'listes-pieces', 'documents', 'document', 'document-signer', 'document-envoi',
];

export function Placeholder({ name, onBack }: { name: ScreenName; onBack?: () => void }) {
  return (
    <div className="frame-page" data-screen={name}>
      <PageTitle>Bientôt disponible</PageTitle>
      <Card>
        <p className="placeholder__text">Cet écran n'est pas encore prêt. Il arrive dans une prochaine version de Pelmar.</p>
        <p className="placeholder__name">Écran : {name}</p>
      </Card>
      {onBack ? <BackButton onPress={onBack} /> : null}
    </div>
  );
}
