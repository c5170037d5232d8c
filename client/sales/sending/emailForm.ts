import { checkText, EMPTY_MESSAGE, normalizeEmail, type EmailForm } from '../../core';

// The e-mail form of a quote or an invoice sent to its client: the form values (kept by the
// frame to reopen the form after a cancelled send), and the check that turns them into the
// request, with the one sentence the owner is shown.

export { emailFormSchema, showsSaveBox, type EmailForm } from '../../core';

/** What the service proposes for a quote's or an invoice's e-mail. */
export type SalesEmailDraft = {
  to: string;
  toName: string | null;
  subject: string;
  text: string;
  totalTtcCents: number;
  attachmentName: string;
};

export const EMAIL_FORM_TEXTS = {
  badAddress: 'Indiquez une adresse email valide pour le client.',
  badSubject: "L'objet doit tenir sur une ligne (200 caractères au plus), sans tabulation.",
  empty: "L'objet et le message ne peuvent pas être vides.",
  saveBox: 'Enregistrer cette adresse sur la fiche du client',
} as const;

export function formFromDraft(draft: Pick<SalesEmailDraft, 'to' | 'subject' | 'text'>): EmailForm {
  return { to: draft.to, subject: draft.subject, text: draft.text, saveEmailOnClient: true };
}

export type FormCheck = { ok: true; request: EmailForm } | { ok: false; message: string };

/**
 * The request as it is sent, or the sentence of the first failing field. The
 * draft's own address never asks to be saved, whatever the box says. A blank
 * subject reads as an empty form, not as a subject on more than one line.
 */
export function checkEmailForm(form: EmailForm, draftTo: string): FormCheck {
  const to = form.to.trim();
  const address = normalizeEmail(to);
  if (address === null) return { ok: false, message: EMAIL_FORM_TEXTS.badAddress };
  const subject = checkText('messageLine', { min: 1, max: 200 }, form.subject);
  if (!subject.ok)
    return {
      ok: false,
      message: subject.error === EMPTY_MESSAGE ? EMAIL_FORM_TEXTS.empty : EMAIL_FORM_TEXTS.badSubject,
    };
  const text = checkText('messageBody', { min: 1, max: 20_000 }, form.text);
  if (!text.ok) return { ok: false, message: EMAIL_FORM_TEXTS.empty };
  return {
    ok: true,
    request: {
      to: address,
      subject: form.subject,
      text: form.text,
      saveEmailOnClient: form.saveEmailOnClient && to !== draftTo,
    },
  };
}
