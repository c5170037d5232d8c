// What the invoice benchmarks start from: the owner of an organisation set up to issue invoices
// (identity, VAT charged and its number, rates confirmed), signed in.
export const must = (r, status, what) => {
  if (r.status !== status) throw new Error(`${what}: ${r.status} ${JSON.stringify(r.body)}`);
  return r.body;
};

// `{token, call}`: the owner of a company of Lyon signed up and signed in, its tax answers confirmed.
export async function ownerWithTaxes(service, email, answers) {
  must(await service.call('POST', '/auth/signup', { organizationName: 'Banc', displayName: 'Camille', email }), 204, 'sign-up');
  const mail = must(await service.call('GET', `/_test/mail/last?to=${encodeURIComponent(email)}`), 200, 'mail');
  const code = /\b\d{6}\b/.exec(mail.text)[0];
  const token = must(await service.call('POST', '/auth/login/verify', { email, code }), 200, 'sign-in').token;
  const call = (method, path, body) => service.call(method, path, body, token);

  must(await call('PUT', '/company/identity', {
    siret: '73282932000074', legalName: 'Atelier Banc', addressLine1: '3 rue Haute', addressLine2: null,
    postalCode: '69003', city: 'Lyon', legalFormCode: '1000', nafCode: null, nafNomenclature: null, source: 'MANUAL',
  }), 204, 'identity');
  const preview = must(await call('POST', '/company/tax-settings/preview', answers), 200, 'preview');
  must(await call('POST', '/company/tax-settings', { answers, rates: preview.rates }), 204, 'taxes');
  return { token, call };
}

// `{token, call}`: the owner's token and a call made with it.
export async function ownerReadyToInvoice(service) {
  const { token, call } = await ownerWithTaxes(service, 'banc@exemple.fr', { territory: 'FR_METRO', isMicro: false,
    microActivity: null, cfpCategory: null, vlOption: null, activityStart: null, chargesVat: 'YES',
    declarationPeriod: null, secondMicroActivity: null });
  const settings = must(await call('GET', '/invoice-settings'), 200, 'settings');
  for (const k of ['proposedVatNumber', 'counterStartOpen', 'counterYear']) delete settings[k];
  must(await call('PUT', '/invoice-settings', { ...settings, vatNumber: 'FR40732829320' }), 204, 'VAT number');

  return { token, call };
}
