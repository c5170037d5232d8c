import { disabledWithoutReason } from './harness/disabledButtons';
import { expect, signUpAndSignIn, test } from './harness/fixtures';

test('with the service gone the owner works offline from the cache, and the home comes back by itself', async ({
  page,
  app,
}) => {
  test.setTimeout(90_000);
  await signUpAndSignIn(page, app, { organization: 'Menuiserie Blanc', name: 'Hugo' });
  await app.service.stop();

  await page.reload();
  await expect(page.getByRole('heading', { name: 'Bonjour Hugo' })).toBeVisible();
  const banner = page.getByText(/^Hors connexion — dernières infos du \d\d:\d\d$/);
  await expect(banner).toBeVisible();
  await expect(page.getByText('Il faut du réseau pour les autres écrans.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Mes factures' })).toBeDisabled();
  expect(await disabledWithoutReason(page)).toEqual([]);

  await app.service.start();
  const back = Date.now();
  await expect(banner).toBeHidden({ timeout: 20_000 });
  expect(Date.now() - back).toBeLessThan(17_000);
  await expect(page.getByText('Tout est à jour.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Mes factures' })).toBeEnabled();
});

test('a paired field worker starts offline on the field screen, and leaves offline mode when the service answers', async ({
  page,
  app,
  browser,
}) => {
  test.setTimeout(90_000);
  await signUpAndSignIn(page, app);
  await page.getByRole('button', { name: 'Mon équipe' }).click();
  await page.getByRole('button', { name: 'Ajouter un salarié' }).click();
  await page.getByLabel('Prénom du salarié').fill('Yanis');
  await page.getByRole('button', { name: 'Ajouter' }).click();
  const code = (await page.getByTestId('access-code').textContent())?.trim() ?? '';

  const worker = await (await browser.newContext()).newPage();
  await worker.goto(app.origin);
  await worker.getByRole('button', { name: "Je suis salarié : j'ai un code d'accès" }).click();
  await worker.getByLabel("Code d'accès").fill(code);
  await worker.getByRole('button', { name: 'Me connecter' }).click();
  await expect(worker.locator('[data-screen="terrain"]').getByText('Yanis', { exact: true })).toBeVisible();

  await app.service.stop();
  await worker.reload();
  await expect(worker.locator('[data-screen="terrain"]').getByText('Yanis', { exact: true })).toBeVisible();
  const banner = worker.getByText(/^Hors connexion — dernières infos du \d\d:\d\d$/);
  await expect(banner).toBeVisible();

  await app.service.start();
  await expect(banner).toBeHidden({ timeout: 20_000 });
  await expect(worker.locator('[data-screen="terrain"]')).toBeVisible();
});
