// The catalog's records are core contracts; the catalog screens and the editors take them from here.
export {
  ITEM_KINDS,
  MOVEMENT_KINDS,
  STOCK_STATES,
  catalogItemSchema,
  catalogItemsSchema,
  movementSchema,
  stockSchema,
  type CatalogItem,
  type ItemKind,
  type Movement,
  type MovementKind,
  type Stock,
} from '../../core';
