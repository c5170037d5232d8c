import { describe, expect, it } from 'vitest';
import { checkDepotForm, DEPOT_FORM_TEXTS, type DepotForm } from './depotEmailForm';

const form = (over: Partial<DepotForm> = {}): DepotForm => ({
  to: 'lea@exemple.fr',
  subject: 'Vos pièces',
  text: 'Bonjour,\ndéposez-les ici : [lien du dossier]',
  saveEmailOnClient: true,
  ...over,
});

describe('checkDepotForm', () => {
  it.each([
    ['the marker twice', form({ text: '[lien du dossier] et [lien du dossier]' }), DEPOT_FORM_TEXTS.marker],
    ['no marker', form({ text: 'Bonjour' }), DEPOT_FORM_TEXTS.marker],
    ['an address that is none', form({ to: 'lea@' }), DEPOT_FORM_TEXTS.badAddress],
    ['a blank subject', form({ subject: '  ' }), DEPOT_FORM_TEXTS.empty],
    ['a subject on two lines', form({ subject: 'Vos\npièces' }), DEPOT_FORM_TEXTS.empty],
  ])('refuses %s', (_, f, message) => expect(checkDepotForm(f, 'lea@exemple.fr')).toEqual({ ok: false, message }));

  it('saves the address only when ticked and another than the draft’s', () => {
    const saved = (f: DepotForm) => {
      const checked = checkDepotForm(f, 'lea@exemple.fr');
      return checked.ok && checked.request.saveEmailOnClient;
    };
    expect(saved(form())).toBe(false);
    expect(saved(form({ to: ' autre@exemple.fr ' }))).toBe(true);
    expect(saved(form({ to: 'autre@exemple.fr', saveEmailOnClient: false }))).toBe(false);
  });
});
