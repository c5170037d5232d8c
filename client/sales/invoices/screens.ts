// The records of the invoice screens: the invoice as the service last gave it. The form the
// cancel strip kept travels as it was, and is read on arrival.
import type { Invoice, JsonObject } from '../../core';
import type { NoFields } from '../../frame';

declare module '../../frame' {
  interface ScreenRecords {
    factures: NoFields;
    'facture-brouillon': { invoice: Invoice };
    'facture-acompte': { invoice: Invoice };
    'facture-apercu': { id: string };
    'facture-emise': { invoice: Invoice };
    'facture-avoir': { invoice: Invoice };
    'facture-paye': { invoice: Invoice };
    'facture-envoi': { invoice: Invoice; initial: JsonObject | null };
  }
}
