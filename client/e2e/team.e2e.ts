import { expect, signUpAndSignIn, test } from './harness/fixtures';

test('the owner adds a field worker, the worker pairs a device, and loses it when access is cut', async ({
  page,
  app,
  browser,
}) => {
  await signUpAndSignIn(page, app, { organization: 'Élec Services', name: 'Sarah' });
  await page.getByRole('button', { name: 'Mon équipe' }).click();
  await expect(page.getByText("Aucun salarié pour l'instant.")).toBeVisible();

  await page.getByRole('button', { name: 'Ajouter un salarié' }).click();
  await page.getByLabel('Prénom du salarié').fill('Paul');
  await page.getByRole('button', { name: 'Ajouter' }).click();
  await expect(page.getByText('Donnez ce code à Paul. Il marche une seule fois, pendant 24 heures.')).toBeVisible();
  const code = (await page.getByTestId('access-code').textContent())?.trim() ?? '';
  expect(code).not.toBe('');
  const row = page.getByRole('listitem').filter({ hasText: 'Paul' });
  await expect(row).toContainText('· en attente du code');
  await expect(page.getByText('Sarah', { exact: true })).toHaveCount(0);

  // The worker's own device: a second browser context.
  const workerContext = await browser.newContext();
  const worker = await workerContext.newPage();
  await worker.goto(app.origin);
  await worker.getByRole('button', { name: "Je suis salarié : j'ai un code d'accès" }).click();
  await worker.getByLabel("Code d'accès").fill('WRONG123');
  await worker.getByRole('button', { name: 'Me connecter' }).click();
  await expect(worker.getByRole('alert')).toHaveText(
    "Ce code d'accès n'est pas bon ou a expiré. Demandez-en un nouveau à votre responsable.",
  );
  await worker.getByLabel("Code d'accès").fill(code);
  await worker.getByRole('button', { name: 'Me connecter' }).click();
  await expect(worker.locator('[data-screen="terrain"]')).toBeVisible();
  await expect(worker.locator('[data-screen="terrain"]').getByText('Paul', { exact: true })).toBeVisible();
  await expect(worker.getByRole('navigation', { name: 'Navigation principale' })).toHaveCount(0);

  // The owner's list, read again, shows the paired device.
  await page.getByRole('button', { name: 'Accueil' }).click();
  await page.getByRole('button', { name: 'Mon équipe' }).click();
  await expect(row).toContainText('· connecté');

  await row.getByRole('button', { name: "Couper l'accès" }).click();
  await expect(row).toContainText('Paul ne pourra plus se connecter. Confirmer ?');
  await row.getByRole('button', { name: "Oui, couper l'accès" }).click();
  await expect(row).toContainText('· accès coupé');
  await expect(row.getByRole('button')).toHaveCount(0);

  // The worker's next call is refused: back to sign-in.
  await worker.reload();
  await expect(worker.getByRole('heading', { name: 'Me connecter' })).toBeVisible();
  await workerContext.close();
});
