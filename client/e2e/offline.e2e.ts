import { expect, signUpAndSignIn, test } from './harness/fixtures';

test('with the service gone the owner works offline from the cache, and the home comes back by itself', async ({ page, app }) => {
  test.setTimeout(90_000);
  await signUpAndSignIn(page, app, { organization: 'Menuiserie Blanc', name: 'Hugo' });
  await app.service.stop();

  await page.reload();
  await expect(page.getByRole('heading', { name: 'Bonjour Hugo' })).toBeVisible();
  const banner = page.getByText(/^Hors connexion — dernières infos du \d\d:\d\d$/);
  await expect(banner).toBeVisible();
  await expect(page.getByText('Il faut du réseau pour les autres écrans.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Mes factures' })).toBeDisabled();

  await app.service.start();
  const back = Date.now();
  await expect(banner).toBeHidden({ timeout: 20_000 });
  expect(Date.now() - back).toBeLessThan(17_000);
  await expect(page.getByText('Tout est à jour.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Mes factures' })).toBeEnabled();
});
