// Client requests: the inbox, one request with what the service understood of it, the
// forwarding address, the request link, and the replies with proposed slots.
import { z } from 'zod';
import { calendarDateSchema, instantSchema, readableEntries, timeOfDaySchema } from '../../values/schemas';
import { createdSchema, nothing, type Created, type JsonObject } from '../answers';
import type { Endpoints } from '../endpoints';
import { path, withQuery } from '../paths';
import { emailDraftFields, slotSchema } from './actions';

export const REQUEST_SOURCES = ['LIEN', 'EMAIL', 'COLLE'] as const;
export const REQUEST_STATUSES = ['NOUVELLE', 'A_TRAITER', 'TRAITEE', 'IGNOREE'] as const;
export const READING_STATES = ['A_LIRE', 'EN_COURS', 'LUE', 'A_LIRE_VOUS_MEME', 'INDESIRABLE'] as const;

const summaryFields = {
  id: z.string(),
  source: z.enum(REQUEST_SOURCES),
  receivedAt: instantSchema,
  timeZone: z.string(),
  status: z.enum(REQUEST_STATUSES),
  readingState: z.enum(READING_STATES),
  light: z.enum(['VERT', 'ORANGE', 'ROUGE']).nullable(),
  attachmentsCount: z.number().int(),
};

export const requestSummarySchema = z.looseObject({
  ...summaryFields,
  name: z.string().nullable(),
  summary: z.string(),
});
export type RequestSummary = z.infer<typeof requestSummarySchema>;

/** The first free slot found while reading a request: without the instants of a reply's slot. */
export const readingSlotSchema = z.looseObject({
  date: calendarDateSchema,
  debut: timeOfDaySchema,
  fin: timeOfDaySchema,
  jours: z.number().int().min(2).max(60).optional(),
});

export const clientRequestSchema = z.looseObject({
  ...summaryFields,
  contact: z.looseObject({
    name: z.string().nullable(),
    email: z.string().nullable(),
    phone: z.string().nullable(),
    address: z.string().nullable(),
  }),
  contactConfirmed: z.boolean(),
  wanted: z.string(),
  formItems: z.array(z.looseObject({ label: z.string(), qty: z.string(), unit: z.string().nullable() })),
  wished: z.looseObject({
    kind: z.enum(['ASAP', 'SEMAINE', 'MOIS', 'DATE']),
    date: z.string().nullable(),
    from: z.string(),
    to: z.string(),
  }),
  detail: z
    .looseObject({
      reason: z.string().nullable(),
      lines: z.array(
        z.looseObject({
          itemId: z.string().nullable(),
          label: z.string(),
          qtyMilli: z.number().int().nullable(),
          unit: z.string().nullable(),
        }),
      ),
      missing: z.array(z.string()),
      restockKnown: z.boolean(),
      slot: readingSlotSchema.nullable(),
      staleAgenda: z.looseObject({ label: z.string(), since: instantSchema }).nullable(),
      question: z.string().nullable(),
    })
    .nullable(),
  quoteId: z.string().nullable(),
  clientId: z.string().nullable(),
  clientName: z.string().nullable(),
});
export type ClientRequest = z.infer<typeof clientRequestSchema>;

export const inboundAddressSchema = z.looseObject({
  address: z.string().nullable(),
  available: z.boolean(),
  senders: z.array(z.string()),
});
export type InboundAddress = z.infer<typeof inboundAddressSchema>;

export const requestLinkSchema = z.looseObject({
  url: z.string().nullable(),
  active: z.boolean(),
  available: z.boolean(),
});
export type RequestLink = z.infer<typeof requestLinkSchema>;

// The reply screen and the action screen can do without the kind of a reply, and without
// a slot they cannot read (the text says what is proposed).
export const replyDraftSchema = z.looseObject({
  kind: z.enum(['CRENEAU', 'QUESTION', 'MERCI']).nullable().catch(null),
  ...emailDraftFields,
  slot: slotSchema.nullable().catch(null),
});
export type ReplyDraft = z.infer<typeof replyDraftSchema>;

export const requestsCountSchema = z.looseObject({ nouvelles: z.number().int().min(0) });
export type RequestsCount = z.infer<typeof requestsCountSchema>;
export const preparedQuoteSchema = z.looseObject({ quoteId: z.string() });
export type PreparedQuote = z.infer<typeof preparedQuoteSchema>;
/** A reply is an action to approve: nothing leaves before the owner validates it. */
export const preparedReplySchema = z.looseObject({ actionId: z.string() });
export type PreparedReply = z.infer<typeof preparedReplySchema>;

export function requestCalls(at: Endpoints) {
  return {
    // A request this program cannot read yet is left out alone.
    requests: async (ignored?: boolean): Promise<RequestSummary[]> =>
      at.get(readableEntries(requestSummarySchema), withQuery('/requests', { etat: ignored ? 'ignorees' : 'actives' })),
    requestsCount: async (): Promise<RequestsCount> => at.get(requestsCountSchema, '/requests/count'),
    request: async (requestId: string): Promise<ClientRequest> =>
      at.get(clientRequestSchema, path`/requests/${requestId}`),
    openRequest: async (requestId: string): Promise<ClientRequest> =>
      at.post(clientRequestSchema, path`/requests/${requestId}/open`),
    readRequest: async (requestId: string) => at.post(nothing, path`/requests/${requestId}/read`),
    ignoreRequest: async (requestId: string): Promise<ClientRequest> =>
      at.post(clientRequestSchema, path`/requests/${requestId}/ignore`),
    reopenRequest: async (requestId: string): Promise<ClientRequest> =>
      at.post(clientRequestSchema, path`/requests/${requestId}/reopen`),
    saveRequestContact: async (requestId: string, contact: JsonObject): Promise<ClientRequest> =>
      at.put(clientRequestSchema, path`/requests/${requestId}/contact`, contact),
    requestClient: async (requestId: string): Promise<ClientRequest> =>
      at.post(clientRequestSchema, path`/requests/${requestId}/client`),
    requestQuote: async (requestId: string): Promise<PreparedQuote> =>
      at.post(preparedQuoteSchema, path`/requests/${requestId}/quote`),
    pasteRequest: async (text: string): Promise<Created> => at.post(createdSchema, '/requests/paste', { text }),
    inboundAddress: async (): Promise<InboundAddress> => at.get(inboundAddressSchema, '/requests/inbound'),
    renewInboundAddress: async (): Promise<InboundAddress> => at.post(inboundAddressSchema, '/requests/inbound/renew'),
    revokeInboundAddress: async (): Promise<InboundAddress> =>
      at.post(inboundAddressSchema, '/requests/inbound/revoke'),
    setInboundSenders: async (senders: readonly string[]): Promise<InboundAddress> =>
      at.put(inboundAddressSchema, '/requests/inbound/senders', { senders }),
    requestLink: async (): Promise<RequestLink> => at.get(requestLinkSchema, '/requests/link'),
    renewRequestLink: async (): Promise<RequestLink> => at.post(requestLinkSchema, '/requests/link/renew'),
    revokeRequestLink: async (): Promise<RequestLink> => at.post(requestLinkSchema, '/requests/link/revoke'),
    requestReply: async (requestId: string): Promise<ReplyDraft> =>
      at.get(replyDraftSchema, path`/requests/${requestId}/reply`),
    createRequestReply: async (requestId: string, body: JsonObject): Promise<PreparedReply> =>
      at.post(preparedReplySchema, path`/requests/${requestId}/reply`, body),
    /** The reply rewritten around the next free slot, after the one proposed was taken. */
    requestReplyNext: async (requestId: string, actionId: string): Promise<ReplyDraft> =>
      at.post(replyDraftSchema, path`/requests/${requestId}/reply/next`, { actionId }),
  };
}
