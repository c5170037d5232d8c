// An automated accessibility pass (axe-core, experimental rules included) over the screens an
// owner reaches: every entry of the sidebar and of the settings list, the creation screens and
// the records of a small fixture organisation (a client, a catalog item, a quote). A screen
// added to the sidebar or the settings is walked with no change here.
import { expect, test } from './harness/fixtures';
import { audit, type Found } from './harness/axe';
import { ownerReadyToSign, serviceCall as call } from './harness/owner';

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
