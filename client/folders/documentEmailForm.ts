// The e-mail that sends a signed document: the check that turns the form into the request, with
// the one sentence the owner is shown, and the attachment's size as the form shows it.
import { checkText, normalizeEmail, type DocumentEmailDraft, type EmailForm } from '../core';

export const DOCUMENT_FORM_TEXTS = {
  badAddress: 'Indiquez une adresse email valide.',
  badSubject: "L'objet doit tenir sur une ligne (200 caractères au plus), sans tabulation.",
  empty: "L'objet et le message ne peuvent pas être vides.",
} as const;

export type DocumentCheck =
  { ok: true; request: Record<string, string | number | boolean> } | { ok: false; message: string };

/** The address first, then the subject (blank, long, or holding a tab or a line break), then the text. */
export function checkDocumentForm(form: EmailForm, draft: DocumentEmailDraft, hasClient: boolean): DocumentCheck {
  const to = form.to.trim();
  const address = normalizeEmail(to);
  if (address === null) return { ok: false, message: DOCUMENT_FORM_TEXTS.badAddress };
  if (!checkText('messageLine', { min: 1, max: 200 }, form.subject).ok || form.subject.trim() === '')
    return { ok: false, message: DOCUMENT_FORM_TEXTS.badSubject };
  if (!checkText('messageBody', { min: 1, max: 20_000 }, form.text).ok || form.text.trim() === '')
    return { ok: false, message: DOCUMENT_FORM_TEXTS.empty };
  return {
    ok: true,
    request: {
      seq: draft.seq,
      expectedSha256: draft.sha256,
      to: address,
      subject: form.subject,
      text: form.text,
      saveEmailOnClient: hasClient && form.saveEmailOnClient && to !== draft.to,
    },
  };
}

/** "12 Ko" under 1 MiB (at least 1), else "2,4 Mo". */
export function attachmentSize(bytes: number): string {
  if (bytes < 1_048_576) return `${Math.max(1, Math.round(bytes / 1024))} Ko`;
  return `${(bytes / 1_048_576).toFixed(1).replace('.', ',')} Mo`;
}
