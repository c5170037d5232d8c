// An owner made through the screens, and the service as that owner's own session sees it.
import { expect, type Page } from '@playwright/test';
import type { App } from './fixtures';

/** Signs up through the screens and signs in with the mailed code; where the frame then lands is up to the caller. */
export async function signUp(
  page: Page,
  app: App,
  who = { organization: 'Atelier Martin', name: 'Camille' },
): Promise<string> {
  const email = await typeSignUp(page, app, who);
  await page.getByRole('button', { name: 'Me connecter' }).click();
  return email;
}

/** Signs up through the screens and types the mailed code, without pressing "Me connecter". */
export async function typeSignUp(
  page: Page,
  app: App,
  who = { organization: 'Atelier Martin', name: 'Camille' },
): Promise<string> {
  const email = app.newEmail();
  await page.goto(app.origin);
  await page.getByRole('button', { name: 'Créer mon compte' }).click();
  await page.getByLabel('Nom de votre entreprise').fill(who.organization);
  await page.getByLabel('Votre prénom').fill(who.name);
  await page.getByLabel('Votre email').fill(email);
  await page.getByRole('button', { name: 'Créer mon compte' }).click();
  await expect(page.getByText("Si un compte existe pour cet email, un code vient d'être envoyé.")).toBeVisible();
  await expect(page.getByLabel('Votre email')).toHaveValue(email);
  await page.getByLabel('Code reçu par email').fill(await app.service.signInCode(email));
  return email;
}

/** The tax answers of a micro-entrepreneur craftsman in mainland France, confirmed as the journey would. */
export function taxAnswers(chargesVat: 'YES' | 'NO' = 'YES') {
  return {
    territory: 'FR_METRO',
    isMicro: true,
    microActivity: 'SERVICES_BIC',
    cfpCategory: 'ARTISAN',
    vlOption: false,
    activityStart: null,
    chargesVat,
    declarationPeriod: 'TRIMESTRIELLE',
    secondMicroActivity: null,
  };
}

/** A call to the service with the page's own session token, as another device of the owner. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
export async function serviceCall(app: App, page: Page, method: string, path: string, body?: unknown): Promise<any> {
  const token = await page.evaluate(() => localStorage.getItem('pelmar.session'));
  const res = await fetch(`${app.service.url}${path}`, {
    method,
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  expect(res.ok, `${method} ${path}: ${res.status} ${await res.clone().text()}`).toBe(true);
  return res.status === 204 ? null : res.json();
}

// A stroke of ink on the smallest canvas the signature step draws (50 × 20).
const SIGNATURE_PNG =
  'iVBORw0KGgoAAAANSUhEUgAAADIAAAAUCAYAAADPym6aAAAABmJLR0QA/wD/AP+gvaeTAAABYklEQVRIie2VsUrEQBCG/5lTTGWR5i7JnaeFoI0oBxZe7AQfwTfwRXwtwSYpBK8QETtFuSwJWAoi6oxFTrAw2TPkAkK+JkVmdr/Z/UmAlpaW/0wnCIJdz/OObYVLTdjMy2g0WjbG7BDREYAQwIGqukT0BGBY1kuNGBbguu6q4zj7yKXHs6dTUD40xjwVrdXojXS73Q1mDpk5VNUQwDbsh5kAiJh5paxokTfS6fV6W0Q0nokfAli3NRHRPYBYRCJVjdM0vZ1ns9oG+S3fAFxL2weAawAxEUWqemGMea6yf+VB/pjvb16Qi0cAzpk5nk6nr1UdfjL3IIPBwBeR8SzbYwB7ANjSlgK4Qi4ee553OZlM3ivbllA6SL/f3xSRM+SnHVjWUgB3RBSJSCQiUZZlD3WJ2ij9aonIG4CTgte15bsOrNHyff8RwBoWmO86sP5HVPWUmbMkSW4AfDbg1NLSsgC+ANU+f03iMvqnAAAAAElFTkSuQmCC';

type Setup = {
  signature?: boolean;
  /** The insurance a building firm prints on its quotes. */
  insured?: boolean;
  chargesVat?: 'YES' | 'NO';
  /** A sole trader without a SIRET yet, instead of the building firm of the directory. */
  withoutSiret?: boolean;
};

/**
 * Signs up an owner through the screens, then answers the company setup the way the journey
 * would (by default the identity of a building firm from the directory, confirmed
 * micro-entrepreneur taxes with VAT, the insurance its trade prints on quotes, and a
 * signature), and ends on the home.
 */
export async function ownerReadyToSign(
  page: Page,
  app: App,
  name = 'Camille',
  { signature = true, insured = true, chargesVat = 'YES', withoutSiret = false }: Setup = {},
): Promise<void> {
  await signUp(page, app, { organization: 'Atelier Martin', name });
  await expect(
    page.getByText('Étape 1 sur 6').or(page.getByRole('heading', { name: `Bonjour ${name}` })),
  ).toBeVisible();
  const call = (method: string, path: string, body?: unknown) => serviceCall(app, page, method, path, body);
  if (withoutSiret) {
    await call('PUT', '/company/identity', {
      siret: null,
      legalName: `${name} Roux`,
      addressLine1: '3 rue Haute',
      addressLine2: null,
      postalCode: '69003',
      city: 'Lyon',
      legalFormCode: '1000',
      nafCode: null,
      nafNomenclature: null,
      source: 'MANUAL',
    });
  } else {
    const { identity } = await call('GET', '/company/lookup?siret=81234567800013');
    await call('PUT', '/company/identity', { ...identity, source: 'SIRENE' });
  }
  await call('PUT', '/company/trade-pack', { tradePack: 'CHANTIER' });
  const answers = taxAnswers(chargesVat);
  const preview = await call('POST', '/company/tax-settings/preview', answers);
  await call('POST', '/company/tax-settings', { answers, rates: preview.rates });
  await call('PUT', '/company/accountant', { hasAccountant: false });
  await call('POST', '/onboarding/memory/later', {});
  if (insured) {
    const settings = await call('GET', '/quote-settings');
    await call('PUT', '/quote-settings', {
      ...settings,
      insurerName: 'Mutuelle du Bâtiment',
      insuranceArea: 'France métropolitaine',
    });
  }
  if (signature) await call('PUT', '/company/signature', { imagePngBase64: SIGNATURE_PNG, source: 'DRAWN' });
  else await call('POST', '/onboarding/signature/later', {});
  await page.reload();
  await expect(page.getByRole('heading', { name: `Bonjour ${name}` })).toBeVisible();
}

/** The body of a new quote draft for `clientId` with one priced line, as a device sends it. */
export function draftQuoteBody(
  clientId: string | null,
  line: { unit: string; unitPriceCents: number } = { unit: 'HEURE', unitPriceCents: 4500 },
) {
  return {
    clientId,
    site: null,
    note: null,
    validityDays: 30,
    depositBp: null,
    lines: [{ catalogItemId: null, label: 'Pose', qtyMilli: 1000, vatCategory: 'NORMAL', ...line }],
    editedAt: new Date().toISOString(),
    baseEditedAt: null,
    localDraftId: crypto.randomUUID(),
  };
}
