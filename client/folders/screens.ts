// The records of the administrative folders and signed documents screens. Until these
// screens are built, a folder or a document travels as the service answered it.
import type { JsonObject } from '../core';
import type { NoFields, Screen } from '../frame';

declare module '../frame' {
  interface ScreenRecords {
    dossiers: NoFields;
    dossier: { id: string; notice?: string };
    'dossier-nouveau': { clientId: string | null; missionId: string | null; back: Screen };
    'dossier-piece': { folder: JsonObject; pieceId: string };
    'dossier-envoi': { folder: JsonObject; initial: JsonObject | null };
    'listes-pieces': { back: Screen };
    documents: NoFields;
    document: { id: string; notice?: string };
    /** `id` null for a new import; `base` is `latest` or a version. */
    'document-signer': { id: string | null; base: string; fromFolder?: string };
    'document-envoi': { doc: JsonObject; initial: JsonObject | null };
  }
}
