// Actions to approve: the e-mails and other messages the service prepares and holds
// until the owner approves them with the digest of what will be sent.
import { z } from 'zod';
import { calendarDateSchema, instantSchema, readableEntries, timeOfDaySchema } from '../../values/schemas';
import { nothing, readable } from '../answers';
import type { Endpoints } from '../endpoints';
import { path } from '../paths';

export const ACTION_KINDS = [
  'EMAIL',
  'QUOTE_EMAIL',
  'INVOICE_EMAIL',
  'INVOICE_REMINDER',
  'DOCUMENT_EMAIL',
  'DEPOT_EMAIL',
  'REQUEST_REPLY',
] as const;
export const ACTION_STATUSES = ['PENDING_APPROVAL', 'APPROVED', 'EXECUTING', 'DONE', 'FAILED', 'REJECTED'] as const;

export type ActionKind = (typeof ACTION_KINDS)[number];
export type ActionStatus = (typeof ACTION_STATUSES)[number];

/** A slot proposed to a client, with the instants it stands for. */
export const slotSchema = z.object({
  date: calendarDateSchema,
  debut: timeOfDaySchema,
  fin: timeOfDaySchema,
  jours: z.number().int().min(2).max(60).optional(),
  startsAt: instantSchema,
  endsAt: instantSchema,
});
export type Slot = z.infer<typeof slotSchema>;

const count = z.number().int().min(0);
const digestSchema = z.string().regex(/^[0-9a-f]{64}$/);

// Every kind shares the message fields; the further fields are those of its kind.
export const payloadSchema = z.looseObject({
  to: z.string(),
  toName: z.string().nullish(),
  subject: z.string(),
  text: z.string(),
  quoteId: z.string().optional(),
  quoteNumber: z.string().optional(),
  invoiceId: z.string().optional(),
  invoiceNumber: z.string().optional(),
  totalTtcCents: count.optional(),
  balanceCents: count.optional(),
  step: z.number().int().min(1).max(3).optional(),
  dueOn: calendarDateSchema.optional(),
  documentId: z.string().optional(),
  fileName: z.string().optional(),
  folderId: z.string().optional(),
  variant: z.enum(['LIEN', 'RELANCE']).optional(),
  requestId: z.string().optional(),
  slot: slotSchema.nullish(),
});
export type Payload = z.infer<typeof payloadSchema>;

export const actionSchema = z.object({
  id: z.string(),
  kind: z.enum(ACTION_KINDS),
  payloadSha256: digestSchema,
  status: z.enum(ACTION_STATUSES),
  executeAt: instantSchema.nullable(),
  // A reason of failure this program does not know yet reads as the general one.
  outcome: z.enum(['REFUSE', 'ERREUR', 'INCERTAIN']).nullable().catch(null),
  createdAt: instantSchema,
  payload: payloadSchema,
  linkUrl: z.string().nullable(),
});
export type Action = z.infer<typeof actionSchema>;

// An action of a kind (or status) this program does not know yet is left out alone; the
// others stay listed and can be approved.
export const actionListSchema = z.object({
  toApprove: readableEntries(actionSchema),
  failed: readableEntries(actionSchema),
});
export type ActionList = z.infer<typeof actionListSchema>;

export const approvalSchema = z.object({ executeAt: instantSchema });
export type ApprovalAnswer = z.infer<typeof approvalSchema>;

/** What every e-mail the service drafts for the owner to reread holds, before it is prepared. */
export const emailDraftFields = {
  to: z.string(),
  toName: z.string().nullable(),
  subject: z.string(),
  text: z.string(),
};

/** A sending form as the owner leaves it (kept by the frame to reopen the form after a cancelled send). */
export const emailFormSchema = z.object({
  to: z.string(),
  subject: z.string(),
  text: z.string(),
  saveEmailOnClient: z.boolean(),
});
export type EmailForm = z.infer<typeof emailFormSchema>;

/** The answer of every preparation of a message (quote, invoice, document, folder e-mails). */
export const preparedSendSchema = z.object({ actionId: z.string(), payloadSha256: digestSchema });
export type PreparedSend = z.infer<typeof preparedSendSchema>;

export function actionCalls(at: Endpoints) {
  return {
    actions: async (): Promise<ActionList> => at.get(actionListSchema, '/actions'),
    action: async (actionId: string): Promise<Action> => at.get(actionSchema, path`/actions/${actionId}`),
    // Approved once it answers: an answer this program cannot read must not take the approval back.
    approveAction: async (actionId: string, payloadSha256: string): Promise<ApprovalAnswer | null> =>
      at.post(readable(approvalSchema), path`/actions/${actionId}/approve`, { payloadSha256 }),
    cancelAction: async (actionId: string) => at.post(nothing, path`/actions/${actionId}/cancel`),
    rejectAction: async (actionId: string) => at.post(nothing, path`/actions/${actionId}/reject`),
    // The screens read the action again after these: their own answer only has to arrive.
    adjustAction: async (actionId: string, subject: string, text: string): Promise<Action | null> =>
      at.put(readable(actionSchema), path`/actions/${actionId}`, { subject, text }),
    prepareAgain: async (actionId: string): Promise<Action | null> =>
      at.post(readable(actionSchema), path`/actions/${actionId}/prepare-again`),
  };
}
