// The records of the administrative folders and signed documents screens. Until the sending
// screens are built, the form the cancel strip kept travels as it was.
import type { Folder, JsonObject, SignedDocument } from '../core';
import type { Screen } from '../frame';

declare module '../frame' {
  interface ScreenRecords {
    dossiers: { archived?: boolean };
    dossier: { id: string; notice?: string };
    'dossier-nouveau': { clientId: string | null; missionId: string | null; back: Screen };
    'dossier-piece': { folder: Folder; pieceId: string };
    'dossier-envoi': { folder: Folder; initial: JsonObject | null };
    'listes-pieces': { back: Screen };
    documents: { archived?: boolean };
    document: { id: string; notice?: string };
    /** `id` null for a new import; `base` is `latest` or a version. */
    'document-signer': { id: string | null; base: string; fromFolder?: string };
    'document-envoi': { doc: SignedDocument; initial: JsonObject | null };
  }
}
