// The e-mail of a folder's deposit link: the form as the owner changes it (kept by the frame to
// reopen the form after a cancelled send) and the check that turns it into the request.
import { checkText, emailFormSchema, normalizeEmail, type DepotEmailDraft, type EmailForm } from '../core';

export const LINK_MARKER = '[lien du dossier]';

export const depotFormSchema = emailFormSchema;
export type DepotForm = EmailForm;

export const DEPOT_FORM_TEXTS = {
  marker: 'Gardez « [lien du dossier] » une seule fois dans le message : il sera remplacé par le lien.',
  badAddress: 'Indiquez une adresse email valide.',
  empty: "L'objet et le message ne peuvent pas être vides.",
} as const;

export const formFromDraft = (draft: DepotEmailDraft): DepotForm => ({
  to: draft.to,
  subject: draft.subject,
  text: draft.text,
  saveEmailOnClient: true,
});

export type DepotCheck = { ok: true; request: DepotForm } | { ok: false; message: string };

/** The marker first (the service would refuse the text without it), then the address, then subject and text. */
export function checkDepotForm(form: DepotForm, draftTo: string): DepotCheck {
  if (form.text.split(LINK_MARKER).length !== 2) return { ok: false, message: DEPOT_FORM_TEXTS.marker };
  const to = form.to.trim();
  const address = normalizeEmail(to);
  if (address === null) return { ok: false, message: DEPOT_FORM_TEXTS.badAddress };
  const subject = checkText('messageLine', { min: 1, max: 200 }, form.subject);
  const text = checkText('messageBody', { min: 1, max: 20_000 }, form.text);
  if (!subject.ok || !text.ok) return { ok: false, message: DEPOT_FORM_TEXTS.empty };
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
