// The catalog and its stock screens, and what the document editors read of it.
export { CatalogScreen } from './CatalogScreen';
export { ItemFormScreen } from './ItemFormScreen';
export { StockEntryScreen } from './StockEntryScreen';
export { HistoryScreen } from './HistoryScreen';
export { TakeOverScreen } from './TakeOverScreen';
export { useCatalog } from './useCatalog';
export { catalogItemSchema, catalogItemsSchema, type CatalogItem } from './catalogItem';
export { stockStatus } from './stockStatus';
export { matchesQuery } from './catalogSearch';
export { StockLine } from './StockLine';
