// The identity step's decisions: the SIRET search, the form opened by reason, and the
// identity sent from what the owner typed.
import { isEmail, isPostalCode, normalizeSiret, POSTAL_CODE_MESSAGE } from '../core';
import { isListedLegalForm, OTHER_LEGAL_FORM } from './companyRules';
import type { CompanyIdentity, FoundIdentity, LookupResult } from './setupContract';

/** Why the form opens; `EDIT` is a change of the stored identity that the owner typed himself. */
export type FormReason = 'MASKED' | 'UNAVAILABLE' | 'CLOSED' | 'NOT_FOUND' | 'NO_SIRET' | 'CORRECTION' | 'EDIT';

export const BANNERS: Readonly<Partial<Record<FormReason, string>>> = {
  MASKED: "Nous n'avons pas pu tout retrouver. Complétez ces informations.",
  UNAVAILABLE: "Nous n'avons pas pu tout retrouver. Complétez ces informations.",
  CLOSED: 'Cet établissement est indiqué comme fermé. Vérifiez votre numéro, ou complétez vos informations.',
  NOT_FOUND: 'Aucune entreprise ne correspond à ce numéro. Vérifiez-le, ou complétez vos informations.',
};

export const SIRET_WRONG = 'Ce numéro ne semble pas juste. Un SIRET compte 14 chiffres.';

export type IdentityFields = {
  legalName: string;
  addressLine1: string;
  addressLine2: string;
  postalCode: string;
  city: string;
  legalFormCode: string | null;
  phone: string;
  email: string;
};

/** The form as it opens: the prefill's texts and its legal form, "Autre forme" for one outside the table. */
export function openForm(prefill: FoundIdentity | null): IdentityFields {
  const code = prefill?.legalFormCode ?? null;
  return {
    legalName: prefill?.legalName ?? '',
    addressLine1: prefill?.addressLine1 ?? '',
    addressLine2: prefill?.addressLine2 ?? '',
    postalCode: prefill?.postalCode ?? '',
    city: prefill?.city ?? '',
    legalFormCode: code === null ? null : isListedLegalForm(code) ? code : OTHER_LEGAL_FORM,
    phone: prefill?.phone ?? '',
    email: prefill?.email ?? '',
  };
}

/**
 * The stored identity opened for a change: one that came from the directory is corrected as
 * found (it keeps the directory's label while nothing changes), one the owner typed stays his.
 */
export function editStored(stored: CompanyIdentity): { prefill: FoundIdentity; reason: FormReason } {
  const { source, ...prefill } = stored;
  return { prefill, reason: source === 'SIRENE' ? 'CORRECTION' : 'EDIT' };
}

/** What a lookup answer opens: the found card, or the form with its prefill and reason. */
export function afterLookup(
  result: LookupResult,
  siret: string,
): { view: 'found'; identity: FoundIdentity } | { view: 'form'; prefill: FoundIdentity; reason: FormReason } {
  if (result.status === 'FOUND' && result.identity) return { view: 'found', identity: result.identity };
  const reason: FormReason = result.status === 'FOUND' ? 'UNAVAILABLE' : result.status;
  return { view: 'form', prefill: result.identity ?? { siret }, reason };
}

/** The identity saved as found by the directory, absent optional fields as null. */
export function identityAsFound(found: FoundIdentity): CompanyIdentity {
  return {
    siret: found.siret ?? null,
    legalName: found.legalName ?? '',
    addressLine1: found.addressLine1 ?? '',
    addressLine2: found.addressLine2 ?? null,
    postalCode: found.postalCode ?? '',
    city: found.city ?? '',
    legalFormCode: found.legalFormCode ?? '',
    nafCode: found.nafCode ?? null,
    nafNomenclature: found.nafCode ? (found.nafNomenclature ?? null) : null,
    source: 'SIRENE',
    phone: found.phone ?? null,
    email: found.email ?? null,
  };
}

/** A refusal names the fields at fault, so that the form marks them and focuses the first. */
export type FormCheck =
  { ok: true; identity: CompanyIdentity } | { ok: false; error: string; fields: (keyof IdentityFields)[] };

export function checkIdentityForm(
  fields: IdentityFields,
  prefill: FoundIdentity | null,
  reason: FormReason,
): FormCheck {
  const legalName = fields.legalName.trim();
  const addressLine1 = fields.addressLine1.trim();
  const city = fields.city.trim();
  const postalCode = fields.postalCode.trim();
  if (!legalName || !addressLine1 || !city) {
    const blank = (
      [
        ['legalName', legalName],
        ['addressLine1', addressLine1],
        ['city', city],
      ] as const
    )
      .filter(([, value]) => !value)
      .map(([key]) => key);
    return { ok: false, error: "Complétez le nom, l'adresse et la ville.", fields: blank };
  }
  if (!isPostalCode(postalCode)) return { ok: false, error: POSTAL_CODE_MESSAGE, fields: ['postalCode'] };
  if (fields.legalFormCode === null) {
    return { ok: false, error: 'Choisissez la forme de votre entreprise.', fields: ['legalFormCode'] };
  }
  const email = fields.email.trim();
  if (email && !isEmail(email))
    return { ok: false, error: "Cette adresse email n'est pas valable.", fields: ['email'] };
  const prefilledCode = prefill?.legalFormCode ?? null;
  const legalFormCode =
    fields.legalFormCode === OTHER_LEGAL_FORM && prefilledCode !== null && !isListedLegalForm(prefilledCode)
      ? prefilledCode
      : fields.legalFormCode;
  const nafCode = prefill?.nafCode ?? null;
  const identity: CompanyIdentity = {
    siret: reason === 'NO_SIRET' ? null : (prefill?.siret ?? null),
    legalName,
    addressLine1,
    addressLine2: fields.addressLine2.trim() || null,
    postalCode,
    city,
    legalFormCode,
    nafCode,
    nafNomenclature: nafCode ? (prefill?.nafNomenclature ?? null) : null,
    source: 'MANUAL',
    phone: fields.phone.trim() || null,
    email: email || null,
  };
  // A correction keeps the directory's label only when nothing was changed: an identity the
  // owner corrected does not come from the official directory any more.
  if (reason === 'CORRECTION' && prefill?.legalName && sameAsFound(identity, prefill)) identity.source = 'SIRENE';
  return { ok: true, identity };
}

function sameAsFound(identity: CompanyIdentity, found: FoundIdentity): boolean {
  const asFound = identityAsFound(found);
  return (Object.keys(asFound) as (keyof CompanyIdentity)[]).every((k) => k === 'source' || asFound[k] === identity[k]);
}

/** The normalised SIRET of the search field, or the message when it fails the check. */
export function searchedSiret(typed: string): { ok: true; siret: string } | { ok: false; error: string } {
  const siret = normalizeSiret(typed);
  return siret ? { ok: true, siret } : { ok: false, error: SIRET_WRONG };
}
