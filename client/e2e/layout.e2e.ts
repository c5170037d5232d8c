import { expect, signUpAndSignIn, test } from './harness/fixtures';

test('the sidebar follows the window width across 1024 pixels', async ({ page, app }) => {
  await signUpAndSignIn(page, app, { organization: 'Atelier Noor', name: 'Noor' });
  const sidebar = page.getByRole('navigation', { name: 'Navigation principale' });
  await expect(sidebar).toBeVisible();

  await page.setViewportSize({ width: 1000, height: 800 });
  await expect(sidebar).toHaveCount(0);
  await expect(page.getByText('PELMAR', { exact: true })).toBeVisible();
  // One column: the organisation under the greeting, and the area buttons.
  await expect(page.getByText('Atelier Noor')).toBeVisible();
  await page.getByRole('button', { name: 'Mon équipe' }).click();
  await expect(page.getByRole('heading', { name: 'Mon équipe' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Retour', exact: true })).toBeVisible();

  await page.setViewportSize({ width: 1280, height: 800 });
  await expect(sidebar).toBeVisible();
  await expect(page.getByRole('button', { name: 'Retour', exact: true })).toHaveCount(0);

  await page.setViewportSize({ width: 1000, height: 800 });
  await page.getByRole('button', { name: 'Retour', exact: true }).click();
  await expect(page.getByRole('heading', { name: 'Bonjour Noor' })).toBeVisible();
});

test('a settings screen opened from the settings list comes back to it', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  await page.getByRole('button', { name: 'Réglages' }).click();
  await expect(page.getByRole('heading', { name: 'Réglages' })).toBeVisible();
  await page.getByRole('row', { name: 'Réglages des factures' }).click();
  await expect(page.locator('[data-screen="reglages-factures"]')).toBeVisible();
  // The page's own back control shows in the one-column layout.
  await page.setViewportSize({ width: 1000, height: 800 });
  await page.getByRole('button', { name: 'Retour', exact: true }).click();
  await expect(page.getByRole('heading', { name: 'Réglages' })).toBeVisible();
});

test('Ctrl K is taken by the frame in the shell', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  await page.keyboard.press('Control+k');
  await expect(page.getByRole('dialog', { name: 'Rechercher' })).toBeVisible();
});
