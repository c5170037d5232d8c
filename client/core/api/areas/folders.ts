// Administrative folders: the pieces a client must provide, their files and the deposit
// link, and the owner's lists of pieces.
import { z } from 'zod';
import { instantSchema, readableEntries } from '../../values/schemas';
import { createdSchema, nothing, type Created, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { given } from '../optional';
import { path, withQuery } from '../paths';
import { emailDraftFields, preparedSendSchema, type PreparedSend } from './actions';

export const PIECE_FORMATS = ['PHOTO', 'PDF', 'LES_DEUX'] as const;
export const PIECE_CHECKS = ['LISIBLE', 'DATE_VISIBLE', 'ADRESSE_VISIBLE'] as const;
export const PIECE_STATUSES = ['A_DEPOSER', 'RECUE', 'A_REFAIRE', 'ACCEPTEE', 'RETIREE'] as const;
export const FOLDER_STATES = ['A_COMPLETER', 'A_VERIFIER', 'COMPLET'] as const;

export const pieceTemplateSchema = z.looseObject({
  label: z.string(),
  instructions: z.string(),
  accept: z.enum(PIECE_FORMATS),
  checks: z.array(z.enum(PIECE_CHECKS)),
});

export const pieceListSchema = z.looseObject({
  id: z.string(),
  name: z.string(),
  items: z.array(pieceTemplateSchema),
  catalogItemIds: z.array(z.string()),
  archived: z.boolean(),
});
export type PieceList = z.infer<typeof pieceListSchema>;

export const folderFileSchema = z.looseObject({
  id: z.string(),
  seq: z.number().int(),
  source: z.enum(['CLIENT', 'TERRAIN', 'SIGNATURE', 'DIRIGEANT']),
  mime: z.string(),
  byteSize: z.number().int(),
  receivedAt: instantSchema,
  setAside: z.boolean(),
  erased: z.boolean(),
  aiStatus: z.enum(['A_FAIRE', 'EN_COURS', 'FAITE', 'ECHEC', 'SAUTEE']),
  aiVerdict: z.enum(['OK', 'A_VERIFIER', 'ILLISIBLE']).nullable(),
  aiMotif: z.string().nullable(),
  canRecheck: z.boolean(),
});
export type FolderFile = z.infer<typeof folderFileSchema>;

export const folderPieceSchema = pieceTemplateSchema.extend({
  id: z.string(),
  status: z.enum(PIECE_STATUSES),
  redoReason: z.string().nullable(),
  files: z.array(folderFileSchema),
});
export type FolderPiece = z.infer<typeof folderPieceSchema>;

export const folderSchema = z.looseObject({
  id: z.string(),
  title: z.string(),
  clientId: z.string(),
  clientName: z.string(),
  clientHasEmail: z.boolean(),
  quoteId: z.string().nullable(),
  quoteCancelled: z.boolean(),
  missionId: z.string().nullable(),
  state: z.enum(FOLDER_STATES),
  archived: z.boolean(),
  openedAt: instantSchema,
  firstLinkSharedAt: instantSchema.nullable(),
  link: z.looseObject({ expiresAt: instantSchema }).nullable(),
  pieces: z.array(folderPieceSchema),
});
export type Folder = z.infer<typeof folderSchema>;

export const folderSummarySchema = z.looseObject({
  id: z.string(),
  title: z.string(),
  clientName: z.string(),
  state: z.enum(FOLDER_STATES),
  openedAt: instantSchema,
  archived: z.boolean(),
  piecesAsked: z.number().int(),
  piecesAccepted: z.number().int(),
});
export type FolderSummary = z.infer<typeof folderSummarySchema>;

export const depositLinkSchema = z.looseObject({ url: z.string(), expiresAt: instantSchema });
export type DepositLink = z.infer<typeof depositLinkSchema>;

export const depotEmailDraftSchema = z.looseObject({
  ...emailDraftFields,
  pieces: z.array(z.looseObject({ id: z.string(), label: z.string() })),
});
export type DepotEmailDraft = z.infer<typeof depotEmailDraftSchema>;

/** The signed-document record to place the signatures on. */
export const fileSigningSchema = z.looseObject({ documentId: z.string() });
export type FileSigning = z.infer<typeof fileSigningSchema>;

export function folderCalls(at: Endpoints) {
  return {
    // A folder or a list this program cannot read yet is left out alone.
    folders: async (archived: boolean, clientId?: string | null, missionId?: string | null): Promise<FolderSummary[]> =>
      at.get(
        readableEntries(folderSummarySchema),
        withQuery('/folders', { archived: archived ? 1 : 0, clientId: given(clientId), missionId: given(missionId) }),
      ),
    folder: async (folderId: string): Promise<Folder> => at.get(folderSchema, path`/folders/${folderId}`),
    openFolder: async (body: JsonObject): Promise<Created> => at.post(createdSchema, '/folders', body),
    archiveFolder: async (folderId: string) => at.post(nothing, path`/folders/${folderId}/archive`),
    addFolderPiece: async (folderId: string, piece: JsonObject) =>
      at.post(nothing, path`/folders/${folderId}/pieces`, piece),
    removeFolderPiece: async (folderId: string, pieceId: string) =>
      at.post(nothing, path`/folders/${folderId}/pieces/${pieceId}/remove`),
    decidePiece: async (folderId: string, pieceId: string, decision: JsonObject) =>
      at.post(nothing, path`/folders/${folderId}/pieces/${pieceId}/decision`, decision),
    folderFile: async (folderId: string, fileId: string): Promise<Blob | null> =>
      at.download(path`/folders/${folderId}/files/${fileId}`),
    folderZip: async (folderId: string): Promise<Blob | null> => at.download(path`/folders/${folderId}/zip`),
    signFolderFile: async (folderId: string, fileId: string): Promise<FileSigning> =>
      at.post(fileSigningSchema, path`/folders/${folderId}/files/${fileId}/sign`),
    recheckFolderFile: async (folderId: string, fileId: string) =>
      at.post(nothing, path`/folders/${folderId}/files/${fileId}/recheck`),
    eraseFolderFile: async (folderId: string, fileId: string) =>
      at.post(nothing, path`/folders/${folderId}/files/${fileId}/erase`),
    folderLink: async (folderId: string): Promise<DepositLink> =>
      at.get(depositLinkSchema, path`/folders/${folderId}/link`),
    newFolderLink: async (folderId: string) => at.post(nothing, path`/folders/${folderId}/link`),
    revokeFolderLink: async (folderId: string) => at.post(nothing, path`/folders/${folderId}/link/revoke`),
    depotEmailDraft: async (folderId: string): Promise<DepotEmailDraft> =>
      at.get(depotEmailDraftSchema, path`/folders/${folderId}/email-draft`),
    prepareDepotEmail: async (folderId: string, body: JsonObject): Promise<PreparedSend> =>
      at.post(preparedSendSchema, path`/folders/${folderId}/email`, body),
    pieceLists: async (): Promise<PieceList[]> => at.get(readableEntries(pieceListSchema), '/piece-lists'),
    createPieceList: async (list: JsonObject) => at.post(nothing, '/piece-lists', list),
    updatePieceList: async (listId: string, list: JsonObject) => at.put(nothing, path`/piece-lists/${listId}`, list),
    archivePieceList: async (listId: string) => at.post(nothing, path`/piece-lists/${listId}/archive`),
  };
}
