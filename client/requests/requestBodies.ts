// The bodies the request screens send, checked by the same rules as the service's
// (the shared cases of contracts/requests.json).
import { z } from 'zod';
import { block, EMPTY_MESSAGE, isInstant, messageBody, messageLine, normalizeEmail, wideLine } from '../core';

const notBlank = (text: string) => text.trim() !== '';

export const pasteBodySchema = z.strictObject({ text: block({ min: 1, max: 20000 }) });

export const contactBodySchema = z.strictObject({
  name: wideLine({ min: 1, max: 120 }),
  // An empty e-mail counts as none.
  email: z
    .string()
    .nullish()
    .transform((typed, ctx) => {
      if (!typed) return null;
      const email = normalizeEmail(typed);
      if (email === null) ctx.addIssue({ code: 'custom', message: 'adresse email invalide' });
      return email;
    }),
  phone: wideLine({ max: 30, required: false }).transform((v) => v ?? null),
  address: wideLine({ max: 300, required: false }).transform((v) => v ?? null),
});

export const replyBodySchema = z.strictObject({
  subject: messageLine({ min: 1, max: 200 }).refine(notBlank, EMPTY_MESSAGE),
  text: messageBody({ min: 1, max: 20000 }).refine(notBlank, EMPTY_MESSAGE),
  slotStartsAt: z.string().refine(isInstant, 'date et heure invalides').nullable(),
});
