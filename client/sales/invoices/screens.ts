// The records of the invoice screens. Until these screens are built, an invoice travels as
// the service answered it; its screens will read it with their contract on arrival.
import type { JsonObject } from '../../core';
import type { NoFields } from '../../frame';

declare module '../../frame' {
  interface ScreenRecords {
    factures: NoFields;
    'facture-brouillon': { invoice: JsonObject };
    'facture-acompte': { invoice: JsonObject };
    'facture-apercu': { id: string };
    'facture-emise': { invoice: JsonObject };
    'facture-avoir': { invoice: JsonObject };
    'facture-paye': { invoice: JsonObject };
    'facture-envoi': { invoice: JsonObject; initial: JsonObject | null };
  }
}
