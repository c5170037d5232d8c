// The records of the client requests screens.
import type { JsonObject } from '../core';
import type { NoFields } from '../frame';

declare module '../frame' {
  interface ScreenRecords {
    demandes: NoFields;
    demande: { id: string };
    /** Until the reply is built, the reply it starts from travels as the service answered it. */
    'reponse-demande': { id: string; initial?: JsonObject; notice?: string };
    'adresse-transfert': NoFields;
    'lien-demande': NoFields;
  }
}
