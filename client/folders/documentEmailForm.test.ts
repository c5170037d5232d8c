import { describe, expect, it } from 'vitest';
import type { DocumentEmailDraft, EmailForm } from '../core';
import { attachmentSize, checkDocumentForm, DOCUMENT_FORM_TEXTS } from './documentEmailForm';

const draft: DocumentEmailDraft = {
  seq: 1,
  sha256: 'b'.repeat(64),
  to: 'lea@exemple.fr',
  toName: 'Léa Martin',
  subject: 'Votre contrat',
  text: 'Bonjour,\nle voici signé.',
  attachmentName: 'Contrat - signé.pdf',
  byteSize: 2000,
};
const form = (over: Partial<EmailForm> = {}): EmailForm => ({
  to: draft.to,
  subject: draft.subject,
  text: draft.text,
  saveEmailOnClient: true,
  ...over,
});

describe('checkDocumentForm', () => {
  it.each([
    ['an address that is none', form({ to: 'lea' }), DOCUMENT_FORM_TEXTS.badAddress],
    ['a blank subject', form({ subject: '   ' }), DOCUMENT_FORM_TEXTS.badSubject],
    ['a tab in the subject', form({ subject: 'Votre\tcontrat' }), DOCUMENT_FORM_TEXTS.badSubject],
    ['a line break in the subject', form({ subject: 'Votre\ncontrat' }), DOCUMENT_FORM_TEXTS.badSubject],
    ['a subject past 200 characters', form({ subject: 'x'.repeat(201) }), DOCUMENT_FORM_TEXTS.badSubject],
    ['a blank text', form({ text: ' \n ' }), DOCUMENT_FORM_TEXTS.empty],
  ])('refuses %s', (_, f, message) => expect(checkDocumentForm(f, draft, true)).toEqual({ ok: false, message }));

  it('sends the version shown, and saves the address only for a client, ticked and changed', () => {
    const sent = (f: EmailForm, hasClient: boolean) => {
      const checked = checkDocumentForm(f, draft, hasClient);
      return checked.ok ? checked.request : null;
    };
    expect(sent(form(), true)).toMatchObject({ seq: 1, expectedSha256: draft.sha256, saveEmailOnClient: false });
    expect(sent(form({ to: 'autre@exemple.fr' }), true)?.saveEmailOnClient).toBe(true);
    expect(sent(form({ to: 'autre@exemple.fr' }), false)?.saveEmailOnClient).toBe(false);
  });
});

it.each([
  [10, '1 Ko'],
  [12_800, '13 Ko'],
  [1_048_575, '1024 Ko'],
  [1_048_576, '1,0 Mo'],
  [2_516_582, '2,4 Mo'],
])('attachment of %i bytes', (bytes, text) => expect(attachmentSize(bytes)).toBe(text));
