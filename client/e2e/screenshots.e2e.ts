// Pictures of every built screen for review, in docs/screens/: the organisation the Chromium
// suite sets up (the building firm of the directory, its client, its catalog, its quotes), at
// 1280 × 800, and the one-column home below 1024 pixels. `make screens` refreshes them.
import type { Page } from '@playwright/test';
import { fileURLToPath } from 'node:url';
import { expect, test, type App } from './harness/fixtures';
import { ownerReadyToSign, serviceCall } from './harness/owner';

const file = (name: string) => fileURLToPath(new URL(`../../docs/screens/${name}.png`, import.meta.url));

/** Waits for the screen and for the requests it made, then takes the picture. */
async function shoot(page: Page, screen: string, name: string = screen): Promise<void> {
  await expect(page.locator(`[data-screen="${screen}"]`).first()).toBeVisible();
  await page.waitForLoadState('networkidle');
  await page.screenshot({ path: file(name) });
}

/** The fixture organisation's records: a client, an article in stock, a service, a draft and a signed quote. */
async function records(app: App, page: Page): Promise<{ signedNumber: string }> {
  const call = (method: string, path: string, body?: unknown) => serviceCall(app, page, method, path, body);
  const client = await call('POST', '/clients', {
    name: 'Martine Lefèvre',
    email: 'martine.lefevre@example.fr',
    phone: '06 12 34 56 78',
    addressLine1: '4 place du Marché',
    postalCode: '38000',
    city: 'Grenoble',
  });
  const article = await call('POST', '/catalog', {
    kind: 'ARTICLE',
    label: 'Carreau grès cérame 60 × 60',
    reference: 'GC-6060',
    unit: 'M2',
    unitPriceCents: 3290,
    vatCategory: 'INTERMEDIAIRE',
    purchasePriceCents: 1850,
  });
  await call('POST', `/catalog/${article.id}/reception`, { quantity: '40' });
  await call('POST', '/catalog', {
    kind: 'PRESTATION',
    label: 'Pose de carrelage',
    reference: null,
    unit: 'HEURE',
    unitPriceCents: 4500,
    vatCategory: 'INTERMEDIAIRE',
    purchasePriceCents: null,
  });
  const lines = [
    {
      catalogItemId: article.id,
      label: 'Carreau grès cérame 60 × 60',
      unit: 'M2',
      qtyMilli: 12_500,
      unitPriceCents: 3290,
      vatCategory: 'INTERMEDIAIRE',
    },
    {
      catalogItemId: null,
      label: 'Pose de carrelage',
      unit: 'HEURE',
      qtyMilli: 6000,
      unitPriceCents: 4500,
      vatCategory: 'INTERMEDIAIRE',
    },
  ];
  const quote = (depositBp: number | null) =>
    call('POST', '/quotes', {
      clientId: client.id,
      site: 'Salle de bains, 2e étage',
      note: null,
      validityDays: 30,
      depositBp,
      lines,
      editedAt: new Date().toISOString(),
      baseEditedAt: null,
      localDraftId: crypto.randomUUID(),
    });
  await quote(null);
  const draft = await quote(3000);
  const signed = await call('POST', `/quotes/${draft.id}/sign`, {
    updatedAt: draft.updatedAt,
    totalTtcCents: draft.totalTtcCents,
  });
  return { signedNumber: signed.number };
}

test('every built screen at 1280 × 800, and the one-column home', async ({ page, app }) => {
  test.skip(!process.env.PELMAR_SCREENSHOTS, 'pictures are refreshed by make screens');
  test.setTimeout(180_000);
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(app.origin);
  await shoot(page, 'connexion');
  await page.getByRole('button', { name: 'Créer mon compte' }).click();
  await shoot(page, 'inscription');
  await page.goto(app.origin);
  await page.getByRole('button', { name: "Je suis salarié : j'ai un code d'accès" }).click();
  await shoot(page, 'code-acces');

  await ownerReadyToSign(page, app);
  const { signedNumber } = await records(app, page);
  await page.reload();
  await shoot(page, 'accueil');

  const sidebar = (label: string) => page.getByRole('button', { name: label, exact: true }).first();
  await sidebar('Mes devis').click();
  await shoot(page, 'devis');
  await page.getByRole('row').filter({ hasText: 'Brouillon' }).first().click();
  await shoot(page, 'devis-brouillon');
  await page.getByRole('button', { name: 'Voir et signer' }).click();
  await shoot(page, 'devis-apercu');
  await sidebar('Mes devis').click();
  await page.getByRole('row').filter({ hasText: signedNumber }).click();
  await shoot(page, 'devis-signe');
  await page.getByRole('button', { name: 'Envoyer au client' }).click();
  await shoot(page, 'devis-envoi');

  await sidebar('Mes clients').click();
  await shoot(page, 'clients');
  await page.getByRole('row', { name: /Martine Lefèvre/ }).click();
  await shoot(page, 'client');
  await page.getByRole('button', { name: 'Modifier' }).click();
  await shoot(page, 'client-fiche');
  await sidebar('Mes clients').click();
  await page.getByRole('button', { name: 'Nouveau client' }).click();
  await shoot(page, 'client-nouveau');

  await sidebar('Mon catalogue').click();
  await shoot(page, 'catalogue');
  await page.getByRole('row', { name: /Carreau/ }).click();
  await shoot(page, 'fiche');
  await page.getByRole('button', { name: 'Réception' }).click();
  await shoot(page, 'saisie');
  await sidebar('Mon catalogue').click();
  await page.getByRole('row', { name: /Carreau/ }).click();
  await page.getByRole('button', { name: 'Historique' }).click();
  await shoot(page, 'historique');

  await sidebar('Mon équipe').click();
  await shoot(page, 'equipe');
  await sidebar('Réglages').click();
  await shoot(page, 'reglages');
  const setting = async (row: string, screen: string, name: string = screen) => {
    await sidebar('Réglages').click();
    await page.getByRole('row', { name: row }).click();
    await shoot(page, screen, name);
  };
  await setting('Mon entreprise', 'parcours', 'parcours-entreprise');
  await setting('Taux et cotisations', 'parcours', 'parcours-taux');
  await setting('Ma signature et mon tampon', 'parcours', 'parcours-signature');
  await setting('Réglages des devis', 'reglages-devis');
  await setting('Réglages des factures', 'reglages-factures');

  // Below 1024 pixels the home is one column of area buttons.
  await sidebar('Accueil').click();
  await expect(page.locator('[data-screen="accueil"]')).toBeVisible();
  await page.setViewportSize({ width: 1000, height: 800 });
  await expect(page.locator('[data-frame-kind="column"]')).toBeVisible();
  await shoot(page, 'accueil', 'accueil-colonne');
});
