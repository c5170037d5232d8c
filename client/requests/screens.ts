// The records of the client requests screens.
import type { ReplyDraft } from '../core';
import type { NoFields } from '../frame';

declare module '../frame' {
  interface ScreenRecords {
    demandes: NoFields;
    demande: { id: string };
    /** The reply it starts from, as the service drafted it (the next slot after a refusal). */
    'reponse-demande': { id: string; initial?: ReplyDraft; notice?: string };
    'adresse-transfert': NoFields;
    'lien-demande': NoFields;
  }
}
