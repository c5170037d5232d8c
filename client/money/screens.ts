// The records of the money and compliance screens.
import type { NoFields } from '../frame';

declare module '../frame' {
  interface ScreenRecords {
    recettes: NoFields;
    'recette-ajout': NoFields;
    /** Null for the current period. */
    declarer: { periodStart: string | null };
    seuils: NoFields;
    analyse: NoFields;
    /** The organisation's name. */
    comptable: { company: string };
    frais: NoFields;
    'frais-ajout': { chargesVat: boolean; vatRates: number[] };
    'banque-import': NoFields;
    'banque-pointer': NoFields;
    'banque-dispo': NoFields;
    recues: NoFields;
    recue: { id: string };
    'recues-reglage': NoFields;
    /** `accueil` when opened from the sidebar or the home. */
    declarations: { back: string };
  }
}
