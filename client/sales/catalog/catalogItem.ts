import { z } from 'zod';
import { instantSchema, unitSchema } from '../../core';
import { vatCategorySchema } from '../vat';

// The catalog's records as the service returns them.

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
