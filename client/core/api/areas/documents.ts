// Signed documents: PDFs the owner imports and signs, their versions and the e-mail
// that sends one to the client.
import { z } from 'zod';
import { instantSchema, readableEntries } from '../../values/schemas';
import { createdSchema, nothing, type Created, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { given } from '../optional';
import { path, withQuery } from '../paths';
import { emailDraftFields, preparedSendSchema, type PreparedSend } from './actions';

export const DOCUMENT_STATES = ['IMPORTE', 'SIGNE', 'ENVOYE'] as const;

export const signedDocumentSchema = z.looseObject({
  id: z.string(),
  title: z.string(),
  clientId: z.string().nullable(),
  clientName: z.string().nullable(),
  state: z.enum(DOCUMENT_STATES),
  pageCount: z.number().int(),
  createdAt: instantSchema,
  updatedAt: instantSchema,
  archived: z.boolean(),
});
export type SignedDocument = z.infer<typeof signedDocumentSchema>;

export const documentVersionSchema = z.looseObject({
  seq: z.number().int(),
  baseSeq: z.number().int().nullable(),
  sha256: z.string().regex(/^[0-9a-f]{64}$/),
  byteSize: z.number().int(),
  placementCount: z.number().int(),
  signedAt: instantSchema.nullable(),
  purged: z.boolean(),
});
export type DocumentVersion = z.infer<typeof documentVersionSchema>;

export const documentSchema = signedDocumentSchema.extend({
  hasPriorSignature: z.boolean(),
  versions: z.array(documentVersionSchema),
});
export type DocumentRecord = z.infer<typeof documentSchema>;

export const documentEmailDraftSchema = z.looseObject({
  seq: z.number().int(),
  sha256: z.string(),
  ...emailDraftFields,
  attachmentName: z.string(),
  byteSize: z.number().int(),
});
export type DocumentEmailDraft = z.infer<typeof documentEmailDraftSchema>;

/** What a signing started from a folder piece did to that piece (a code), when it did anything. */
export const signingSchema = z.looseObject({ folder: z.string().nullish() });
export type Signing = z.infer<typeof signingSchema>;

export function documentCalls(at: Endpoints) {
  return {
    // A document this program cannot read yet is left out alone.
    documents: async (archived: boolean, q?: string | null): Promise<SignedDocument[]> =>
      at.get(
        readableEntries(signedDocumentSchema),
        withQuery('/documents', { archived: archived ? 1 : 0, q: given(q?.trim()) }),
      ),
    document: async (documentId: string): Promise<DocumentRecord> =>
      at.get(documentSchema, path`/documents/${documentId}`),
    async importDocument(file: Blob, title: string, clientId?: string | null): Promise<Created> {
      const headers: Record<string, string> = { 'x-document-title': encodeURIComponent(title) };
      if (clientId) headers['x-client-id'] = clientId;
      return at.upload(createdSchema, 'pdf', '/documents', file, headers);
    },
    documentFile: async (documentId: string, versionId: string | number): Promise<Blob | null> =>
      at.download(path`/documents/${documentId}/versions/${versionId}/file`),
    signDocument: async (documentId: string, body: JsonObject): Promise<Signing> =>
      at.post(signingSchema, path`/documents/${documentId}/sign`, body),
    archiveDocument: async (documentId: string) => at.post(nothing, path`/documents/${documentId}/archive`),
    documentEmailDraft: async (documentId: string): Promise<DocumentEmailDraft> =>
      at.get(documentEmailDraftSchema, path`/documents/${documentId}/email-draft`),
    prepareDocumentEmail: async (documentId: string, body: JsonObject): Promise<PreparedSend> =>
      at.post(preparedSendSchema, path`/documents/${documentId}/email`, body),
  };
}
