// The catalog and its stock screens, and what the document editors read of it.
export { catalogArea } from './area';
export { useCatalog } from './useCatalog';
export { catalogItemSchema, catalogItemsSchema, type CatalogItem } from './catalogItem';
export { stockStatus } from './stockStatus';
export { matchesQuery } from './catalogSearch';
export { StockLine } from './StockLine';
