// An automated accessibility pass (axe-core, experimental rules included) over the screens an
// owner reaches: every entry of the sidebar and of the settings list, the creation screens and
// the records of a small fixture organisation (a client, a catalog item, a quote). A screen
// added to the sidebar or the settings is walked with no change here. On each screen, every
// disabled button also says why, in a line it names as its description.
import { expect, test } from './harness/fixtures';
import { audit, type Found } from './harness/axe';
import { completeClient, serviceToday } from './harness/invoicing';
import { draftQuoteBody, ownerReadyToSign, serviceCall as call } from './harness/owner';

test('the entry screens pass the accessibility checks', async ({ page, app }) => {
  await page.goto(app.origin);
  const found: Found[] = [];
  await audit(page, 'connexion', found);
  await page.getByRole('button', { name: 'Créer mon compte' }).click();
  await audit(page, 'inscription', found);
  await page.goto(app.origin);
  await page.getByRole('button', { name: "J'ai un code d'accès" }).click();
  await audit(page, 'code-acces', found);
  expect(found).toEqual([]);
});

test('every screen an owner reaches passes the accessibility checks', async ({ page, app }) => {
  test.setTimeout(240_000);
  await page.setViewportSize({ width: 1280, height: 800 });
  await ownerReadyToSign(page, app);
  await call(app, page, 'POST', '/clients', { name: 'Durand', city: 'Paris', email: 'durand@example.fr' });
  const found: Found[] = [];
  await audit(page, 'accueil', found);

  const sidebar = page.getByRole('navigation', { name: 'Navigation principale' });
  const account = page.getByRole('navigation', { name: 'Compte' });
  const entries = [
    ...(await sidebar.getByRole('button').allInnerTexts()),
    ...(await account.getByRole('button').allInnerTexts()),
  ].filter((name) => !['Me déconnecter', 'Faire un retour'].includes(name));
  for (const name of entries) {
    await page.getByRole('button', { name, exact: true }).first().click();
    await audit(page, name, found);
  }

  await page.getByRole('button', { name: 'Réglages', exact: true }).click();
  const settings = await page.locator('main').getByRole('button').allInnerTexts();
  for (const name of settings) {
    await page.getByRole('button', { name: 'Réglages', exact: true }).click();
    await page.locator('main').getByRole('button', { name, exact: true }).click();
    await audit(page, `réglages : ${name}`, found);
  }

  // Creation screens and records.
  await page.getByRole('button', { name: 'Mes clients', exact: true }).click();
  await page.getByRole('button', { name: 'Nouveau client' }).click();
  await audit(page, 'client-nouveau', found);
  await page.getByRole('button', { name: 'Mes clients', exact: true }).click();
  await page.getByRole('row', { name: /Durand/ }).click();
  await audit(page, 'client', found);
  await page.getByRole('button', { name: 'Modifier' }).click();
  await audit(page, 'client-fiche', found);
  await page.getByRole('button', { name: 'Mon catalogue', exact: true }).click();
  await page.getByRole('button', { name: 'Mes devis', exact: true }).click();
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await page.getByRole('button', { name: '+ Ligne libre' }).click();
  await audit(page, 'devis-brouillon', found);

  expect(found).toEqual([]);
});

test('the screens reached through a record pass the accessibility checks', async ({ page, app }) => {
  test.setTimeout(240_000);
  await page.setViewportSize({ width: 1280, height: 800 });
  await ownerReadyToSign(page, app);
  const client = await completeClient(app, page);
  await call(app, page, 'POST', '/quotes', draftQuoteBody(client.id));
  const toSign = await call(app, page, 'POST', '/quotes', draftQuoteBody(client.id));
  const signed = await call(app, page, 'POST', `/quotes/${toSign.id}/sign`, {
    updatedAt: toSign.updatedAt,
    totalTtcCents: toSign.totalTtcCents,
  });
  await call(app, page, 'POST', '/invoices', {
    clientId: client.id,
    site: null,
    operationDate: await serviceToday(app, page),
    purchaseOrder: null,
    paymentDays: 30,
    note: null,
    lines: [{ ...draftQuoteBody(client.id).lines[0], nature: 'SERVICE' }],
  });
  await call(app, page, 'POST', '/missions', { title: 'Réparer la porte' });
  await page.reload();
  const found: Found[] = [];
  const sidebar = (name: string) =>
    page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name, exact: true });

  // A quote: its check before signing, then a signed one.
  await sidebar('Mes devis').click();
  await page.getByRole('row').filter({ hasText: 'Brouillon' }).first().click();
  await expect(page.locator('[data-screen="devis-brouillon"]')).toBeVisible();
  await page.getByRole('button', { name: 'Voir et signer' }).click();
  await audit(page, 'devis-apercu', found);
  await sidebar('Mes devis').click();
  await page.getByRole('row').filter({ hasText: signed.number }).click();
  await audit(page, 'devis-signe', found);

  // An invoice draft.
  await sidebar('Mes factures').click();
  await page.getByRole('row').filter({ hasText: 'Brouillon' }).first().click();
  await audit(page, 'facture-brouillon', found);

  // A mission.
  await sidebar('Mes chantiers').click();
  await page.getByRole('row').filter({ hasText: 'Réparer la porte' }).click();
  await audit(page, 'mission', found);

  // A folder being opened.
  await sidebar('Dossiers administratifs').click();
  await page.getByRole('button', { name: 'Ouvrir un dossier' }).click();
  await audit(page, 'dossier-nouveau', found);

  expect(found).toEqual([]);
});
