// The answers of the action routes, checked on arrival.
import { z } from 'zod';
import { calendarDateSchema, instantSchema, monthSchema, readableEntries, timeOfDaySchema } from '../../core';

export const ACTION_KINDS = ['EMAIL', 'QUOTE_EMAIL', 'INVOICE_EMAIL', 'INVOICE_REMINDER', 'DOCUMENT_EMAIL', 'DEPOT_EMAIL', 'REQUEST_REPLY'] as const;
export const ACTION_STATUSES = ['PENDING_APPROVAL', 'APPROVED', 'EXECUTING', 'DONE', 'FAILED', 'REJECTED'] as const;

export type ActionKind = (typeof ACTION_KINDS)[number];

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
  payloadSha256: z.string().regex(/^[0-9a-f]{64}$/),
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
export const actionListSchema = z.object({ toApprove: readableEntries(actionSchema), failed: readableEntries(actionSchema) });
export type ActionList = z.infer<typeof actionListSchema>;

export const approvalSchema = z.object({ executeAt: instantSchema });

export const aiBudgetSchema = z.object({
  state: z.enum(['NORMAL', 'ALERTE', 'DEPASSE']),
  percentBp: count,
  usedCentimes: count,
  capCentimes: count,
  month: monthSchema,
});
export type AiBudget = z.infer<typeof aiBudgetSchema>;
