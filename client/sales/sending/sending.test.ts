import { describe, expect, it } from 'vitest';
import { checkEmailForm, EMAIL_FORM_TEXTS, showsSaveBox } from './emailForm';
import { pdfFileName } from './pdfFileName';

describe('the PDF file name', () => {
  it.each([
    ['D-2026-0007', 'devis', 'D-2026-0007.pdf'],
    [null, 'devis', 'devis.pdf'],
    ['F-2026-0012', 'facture', 'F-2026-0012.pdf'],
    [null, 'facture', 'facture.pdf'],
    ['D/2026:7?', 'devis', 'D-2026-7-.pdf'],
    [' .. ', 'facture', 'facture.pdf'],
  ] as const)('saves %s (%s) as %s', (number, fallback, name) => expect(pdfFileName(number, fallback)).toBe(name));
});

describe('the e-mail form', () => {
  const form = {
    to: 'martine@exemple.fr',
    subject: 'Votre devis',
    text: 'Bonjour,\n\tci-joint.',
    saveEmailOnClient: true,
  };
  it.each([
    ['an address that is not one', { to: 'martine@' }, EMAIL_FORM_TEXTS.badAddress],
    ['a subject with a tab', { subject: 'Votre\tdevis' }, EMAIL_FORM_TEXTS.badSubject],
    ['a subject of 201 characters', { subject: 'o'.repeat(201) }, EMAIL_FORM_TEXTS.badSubject],
    ['a blank subject', { subject: '   ' }, EMAIL_FORM_TEXTS.empty],
    ['a blank message', { text: ' \n ' }, EMAIL_FORM_TEXTS.empty],
    ['a bad address before a blank subject', { to: 'x', subject: '' }, EMAIL_FORM_TEXTS.badAddress],
  ])('refuses %s', (_name, change, message) => {
    expect(checkEmailForm({ ...form, ...change }, 'martine@exemple.fr')).toEqual({ ok: false, message });
  });

  it('asks to save only another address than the draft one', () => {
    expect(checkEmailForm(form, 'martine@exemple.fr')).toMatchObject({
      ok: true,
      request: { saveEmailOnClient: false },
    });
    expect(checkEmailForm({ ...form, to: '  Autre@Exemple.fr ' }, 'martine@exemple.fr')).toMatchObject({
      ok: true,
      request: { to: 'autre@exemple.fr', saveEmailOnClient: true },
    });
    expect(
      checkEmailForm({ ...form, to: 'autre@exemple.fr', saveEmailOnClient: false }, 'martine@exemple.fr'),
    ).toMatchObject({
      request: { saveEmailOnClient: false },
    });
    expect(showsSaveBox(' autre@exemple.fr ', 'martine@exemple.fr')).toBe(true);
    expect(showsSaveBox('martine@exemple.fr', 'martine@exemple.fr')).toBe(false);
    expect(showsSaveBox('autre@exemple', 'martine@exemple.fr')).toBe(false);
  });
});
