// The records of the quote and invoice settings screens.
import type { Screen } from '../../frame';

declare module '../../frame' {
  interface ScreenRecords {
    /** Where "Retour" leads; the quotes list without one. */
    'reglages-devis': { back?: Screen };
    'reglages-factures': { back: Screen };
  }
}
