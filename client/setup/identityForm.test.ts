import { describe, expect, it } from 'vitest';
import {
  afterLookup,
  checkIdentityForm,
  openForm,
  searchedSiret,
  type FormReason,
  type IdentityFields,
} from './identityForm';
import type { FoundIdentity } from './setupContract';

const found: FoundIdentity = {
  siret: '81234567800013',
  legalName: 'Atelier Martin',
  addressLine1: '12 rue des Lilas',
  addressLine2: null,
  postalCode: '75011',
  city: 'Paris',
  legalFormCode: '5485',
  nafCode: '43.32A',
  nafNomenclature: 'NAFRev2',
};
const filled: IdentityFields = { ...openForm(found) };

describe('identity form', () => {
  it('preselects "Autre forme" for a code outside the table, nothing without a code', () => {
    expect(openForm(found).legalFormCode).toBe('0000');
    expect(openForm({ ...found, legalFormCode: '5720' }).legalFormCode).toBe('5720');
    expect(openForm({ siret: '81234567800013' }).legalFormCode).toBeNull();
  });

  it.each<[string, Partial<IdentityFields>, string, (keyof IdentityFields)[]]>([
    ['blank name', { legalName: '  ' }, "Complétez le nom, l'adresse et la ville.", ['legalName']],
    [
      'blank city and address before a wrong postal code',
      { city: '', addressLine1: ' ', postalCode: '123' },
      "Complétez le nom, l'adresse et la ville.",
      ['addressLine1', 'city'],
    ],
    ['four-digit postal code', { postalCode: '7501' }, 'Le code postal compte 5 chiffres.', ['postalCode']],
    ['no legal form', { legalFormCode: null }, 'Choisissez la forme de votre entreprise.', ['legalFormCode']],
    ['a contact e-mail that is not one', { email: 'jo@peinture' }, "Cette adresse email n'est pas valable.", ['email']],
  ])('refuses %s, at the fields at fault', (_what, change, error, fields) => {
    expect(checkIdentityForm({ ...filled, ...change }, found, 'CORRECTION')).toEqual({ ok: false, error, fields });
  });

  it.each<[string, Partial<IdentityFields>, FormReason, Partial<Record<string, unknown>>]>([
    [
      'an unchanged correction keeps the directory label and the unlisted code',
      {},
      'CORRECTION',
      { source: 'SIRENE', legalFormCode: '5485', siret: '81234567800013', nafCode: '43.32A' },
    ],
    ["a changed address is the owner's", { addressLine1: '14 rue des Lilas' }, 'CORRECTION', { source: 'MANUAL' }],
    [
      'a chosen listed form replaces the unlisted code',
      { legalFormCode: '5720' },
      'CORRECTION',
      { legalFormCode: '5720', source: 'MANUAL' },
    ],
    ["a masked record is the owner's", {}, 'MASKED', { source: 'MANUAL' }],
    ['no SIRET sends none', { addressLine2: '  ' }, 'NO_SIRET', { siret: null, addressLine2: null }],
    [
      'contact details are trimmed, an empty one sent as none',
      { phone: ' 04 78 00 00 00 ', email: '' },
      'MASKED',
      { phone: '04 78 00 00 00', email: null },
    ],
  ])('%s', (_what, change, reason, expected) => {
    const check = checkIdentityForm({ ...filled, ...change }, found, reason);
    expect(check.ok && check.identity).toMatchObject(expected);
  });

  it('opens the form with the SIRET alone when the directory says nothing', () => {
    expect(afterLookup({ status: 'NOT_FOUND', identity: null }, '73282932000074')).toEqual({
      view: 'form',
      prefill: { siret: '73282932000074' },
      reason: 'NOT_FOUND',
    });
    expect(afterLookup({ status: 'FOUND', identity: found }, '81234567800013').view).toBe('found');
  });

  it('searches a SIRET typed in groups, refuses fourteen zeros', () => {
    expect(searchedSiret(' 812 345 678 00013 ')).toEqual({ ok: true, siret: '81234567800013' });
    expect(searchedSiret('00000000000000').ok).toBe(false);
  });
});
