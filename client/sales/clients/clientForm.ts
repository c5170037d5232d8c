import { isEmail, isSiren, type JsonObject } from '../../core';
import type { Client, ClientKind } from './clientRecord';

// The client form, on its own screens and inline in the quote editor: its
// fields as typed, and the input it sends.

export const COUNTRIES: readonly { code: string; label: string }[] = [
  { code: 'FR', label: 'France (DOM compris)' },
  { code: 'BE', label: 'Belgique' },
  { code: 'CH', label: 'Suisse' },
  { code: 'LU', label: 'Luxembourg' },
  { code: 'MC', label: 'Monaco' },
  { code: 'DE', label: 'Allemagne' },
  { code: 'ES', label: 'Espagne' },
  { code: 'IT', label: 'Italie' },
  { code: 'PT', label: 'Portugal' },
  { code: 'GB', label: 'Royaume-Uni' },
  { code: 'CA', label: 'Canada' },
  { code: 'MU', label: 'Maurice' },
  { code: 'MG', label: 'Madagascar' },
  { code: 'ZZ', label: 'Autre pays' },
];

/** The offered countries; a stored code outside them comes first, labelled with itself. */
export function countryOptions(current: string): { value: string; label: string }[] {
  const offered = COUNTRIES.map((c) => ({ value: c.code, label: c.label }));
  return COUNTRIES.some((c) => c.code === current) ? offered : [{ value: current, label: current }, ...offered];
}

export type ClientFormFields = {
  name: string;
  kind: ClientKind | null;
  siren: string;
  email: string;
  phone: string;
  addressLine1: string;
  postalCode: string;
  city: string;
  country: string;
};

export function formFields(client: Client | null): ClientFormFields {
  return {
    name: client?.name ?? '',
    kind: client?.kind ?? null,
    siren: client?.siren ?? '',
    email: client?.email ?? '',
    phone: client?.phone ?? '',
    addressLine1: client?.addressLine1 ?? '',
    postalCode: client?.postalCode ?? '',
    city: client?.city ?? '',
    country: client?.country ?? 'FR',
  };
}

const orNull = (text: string): string | null => (text.trim() === '' ? null : text.trim());

/** A refusal of the form names the field at fault, so that the form marks it and focuses it. */
export type ClientFormResult =
  { ok: true; input: JsonObject } | { ok: false; error: string; field: keyof ClientFormFields };

/** The input to send, or the form's own refusal; `edited` is the client being edited, if any. */
export function clientInput(fields: ClientFormFields, edited: Client | null): ClientFormResult {
  if (fields.name.trim() === '') return { ok: false, error: 'Donnez le nom du client.', field: 'name' };
  const siren = fields.kind === 'PROFESSIONNEL' ? fields.siren.replace(/\s/g, '') : '';
  if (siren !== '' && !isSiren(siren)) {
    return { ok: false, error: "Ce numéro SIREN n'est pas valable : il compte 9 chiffres.", field: 'siren' };
  }
  // The service checks the address by the same rule; refusing it here saves a round trip.
  if (fields.email.trim() !== '' && !isEmail(fields.email)) {
    return { ok: false, error: "Cette adresse email n'est pas valable.", field: 'email' };
  }
  return {
    ok: true,
    input: {
      name: fields.name.trim(),
      email: orNull(fields.email),
      phone: orNull(fields.phone),
      addressLine1: orNull(fields.addressLine1),
      // Not edited in the form: kept as it is.
      addressLine2: edited?.addressLine2 ?? null,
      postalCode: orNull(fields.postalCode),
      city: orNull(fields.city),
      kind: fields.kind,
      siren: siren === '' ? null : siren,
      country: fields.country,
    },
  };
}
