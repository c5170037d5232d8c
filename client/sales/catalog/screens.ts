// The records of the catalog screens.
import type { NoFields } from '../../frame';
import type { CatalogItem } from './catalogItem';
import type { StockMode } from './stockEntry';

declare module '../../frame' {
  interface ScreenRecords {
    catalogue: NoFields;
    /** No item for a new one. */
    fiche: { item?: CatalogItem };
    saisie: { item: CatalogItem; mode: StockMode };
    historique: { item: CatalogItem };
    reprendre: NoFields;
  }
}
