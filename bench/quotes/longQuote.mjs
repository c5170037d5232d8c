// The owner and the 200-line draft the typing benches open: the company setup answered
// through the service's own routes, then one draft of 200 priced lines.

/** The company setup answered "later" or from the directory, so that the owner lands on the home. */
export async function answerCompanySetup(call) {
  await call('POST', '/onboarding/taxes/later', {});
  await call('POST', '/onboarding/memory/later', {});
  await call('POST', '/onboarding/signature/later', {});
  const { identity } = await call('GET', '/company/lookup?siret=81234567800013');
  await call('PUT', '/company/identity', { ...identity, source: 'SIRENE' });
  await call('PUT', '/company/trade-pack', { tradePack: 'CHANTIER' });
  await call('PUT', '/company/accountant', { hasAccountant: false });
}

/** `call(method, path, body)` is the signed-in owner's service call. */
export async function seedLongQuote(call, count = 200) {
  await answerCompanySetup(call);
  const lines = Array.from({ length: count }, (_, i) => ({
    catalogItemId: null, label: `Ligne ${i + 1} : pose et fournitures`, unit: 'HEURE', qtyMilli: 1500, unitPriceCents: 4500 + i, vatCategory: 'NORMAL',
  }));
  await call('POST', '/quotes', {
    clientId: null, site: null, note: null, validityDays: 30, depositBp: null, lines,
    editedAt: new Date().toISOString(), baseEditedAt: null, localDraftId: crypto.randomUUID(),
  });
}

/** A service call with the owner's token, failing on anything but 2xx. */
export function ownerCall(serviceUrl, token) {
  return async (method, path, body) => {
    const res = await fetch(`${serviceUrl}${path}`, {
      method,
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!res.ok) throw new Error(`${method} ${path}: ${res.status}`);
    return res.status === 204 ? null : res.json();
  };
}
