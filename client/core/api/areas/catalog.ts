// The catalog and its stock: items, the VAT options of the organisation's territory,
// stock entries and the movement history.
import { z } from 'zod';
import { instantSchema, rateBpSchema } from '../../values/schemas';
import { unitSchema } from '../../values/units';
import { readable, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { flag, given } from '../optional';
import { path, withQuery } from '../paths';

// VAT categories and the rate options the service offers for the organisation's
// territory. The interface holds no rate of its own: every rate comes from here
// (or from the `vatBp` of a saved line).
export const VAT_CATEGORIES = ['NORMAL', 'INTERMEDIAIRE', 'REDUIT', 'PARTICULIER', 'DOM_1_75', 'DOM_1_05'] as const;
export const vatCategorySchema = z.enum(VAT_CATEGORIES);
export type VatCategory = z.infer<typeof vatCategorySchema>;

export const vatOptionSchema = z.object({ category: vatCategorySchema, rateBp: rateBpSchema, label: z.string() });
export type VatOption = z.infer<typeof vatOptionSchema>;

export const vatOptionsSchema = z.object({
  confirmed: z.boolean(),
  chargesVat: z.boolean(),
  options: z.array(vatOptionSchema),
});
export type VatOptions = z.infer<typeof vatOptionsSchema>;

export const ITEM_KINDS = ['ARTICLE', 'PRESTATION'] as const;
export type ItemKind = (typeof ITEM_KINDS)[number];

export const STOCK_STATES = ['DISPONIBLE', 'EPUISE', 'A_COMMANDER', 'A_VERIFIER'] as const;

export const stockSchema = z.object({
  physicalMilli: z.number().int(),
  reservedMilli: z.number().int(),
  sellableMilli: z.number().int(),
  state: z.enum(STOCK_STATES),
  missingMilli: z.number().int().nullish(),
});
export type Stock = z.infer<typeof stockSchema>;

export const catalogItemSchema = z.object({
  id: z.string(),
  kind: z.enum(ITEM_KINDS),
  label: z.string(),
  reference: z.string().nullable(),
  unit: unitSchema,
  unitPriceCents: z.number().int(),
  vatCategory: vatCategorySchema,
  // Absent for a field worker, who is not shown purchase prices.
  purchasePriceCents: z.number().int().nullish(),
  archived: z.boolean(),
  hasMovements: z.boolean(),
  onRequestLink: z.boolean(),
  restockDays: z.number().int().nullable(),
  durationMinutes: z.number().int().nullable(),
  stock: stockSchema.nullable(),
});
export type CatalogItem = z.infer<typeof catalogItemSchema>;
export const catalogItemsSchema = z.array(catalogItemSchema);

export const MOVEMENT_KINDS = [
  'RECEPTION',
  'RECOMPTE',
  'RESERVATION',
  'LIBERATION',
  'SORTIE_RESERVEE',
  'SORTIE_DIRECTE',
  'RETOUR_CLIENT',
] as const;
export type MovementKind = (typeof MOVEMENT_KINDS)[number];

export const movementSchema = z.object({
  id: z.string(),
  kind: z.enum(MOVEMENT_KINDS),
  physicalDeltaMilli: z.number().int(),
  reservedDeltaMilli: z.number().int(),
  note: z.string().nullable(),
  userName: z.string().nullable(),
  at: instantSchema,
});
export type Movement = z.infer<typeof movementSchema>;

const itemsAnswerSchema = z.looseObject({ items: catalogItemsSchema });
const movementsAnswerSchema = z.looseObject({ movements: z.array(movementSchema) });
// A stock entry is recorded once the service answers: an answer this program cannot
// read only leaves the item's page as it was.
const stockEntryAnswerSchema = readable(catalogItemSchema);

export function catalogCalls(at: Endpoints) {
  return {
    async catalog(archived?: boolean): Promise<CatalogItem[]> {
      return (await at.get(itemsAnswerSchema, withQuery('/catalog', { archived: flag(archived) }))).items;
    },
    vatCategories: async (): Promise<VatOptions> => at.get(vatOptionsSchema, '/catalog/vat-categories'),
    createItem: async (item: JsonObject): Promise<CatalogItem> => at.post(catalogItemSchema, '/catalog', item),
    updateItem: async (itemId: string, item: JsonObject): Promise<CatalogItem> =>
      at.put(catalogItemSchema, path`/catalog/${itemId}`, item),
    archiveItem: async (itemId: string): Promise<CatalogItem> =>
      at.post(catalogItemSchema, path`/catalog/${itemId}/archive`),
    restoreItem: async (itemId: string): Promise<CatalogItem> =>
      at.post(catalogItemSchema, path`/catalog/${itemId}/restore`),
    reception: async (itemId: string, quantity: string, note?: string | null): Promise<CatalogItem | null> =>
      at.post(stockEntryAnswerSchema, path`/catalog/${itemId}/reception`, { quantity, note: given(note) }),
    recount: async (itemId: string, counted: string, note?: string | null): Promise<CatalogItem | null> =>
      at.post(stockEntryAnswerSchema, path`/catalog/${itemId}/recount`, { counted, note: given(note) }),
    async movements(itemId: string): Promise<Movement[]> {
      return (await at.get(movementsAnswerSchema, path`/catalog/${itemId}/movements`)).movements;
    },
  };
}
