import { expect, signUpAndSignIn, test } from './harness/fixtures';

test('a home loading that answers after the user moved on does not bring them back home', async ({ page, app }) => {
  await signUpAndSignIn(page, app, { organization: 'Atelier Ravel', name: 'Lou' });
  // Hold the home answer back until the user has chosen another screen.
  let release: () => void = () => undefined;
  const held = new Promise<void>((resolve) => (release = resolve));
  await page.route(`${app.service.url}/home`, async (route) => {
    await held;
    await route.continue();
  });

  await page.getByRole('button', { name: 'Accueil' }).click();
  await page.getByRole('button', { name: 'Mon équipe' }).click();
  await expect(page.getByRole('heading', { name: 'Mon équipe' })).toBeVisible();
  release();
  const homeAnswered = page.waitForResponse(`${app.service.url}/home`);
  // The home's reads (the identity read again among them) are all answered once /home is.
  await homeAnswered;
  await page.waitForTimeout(300);
  await expect(page.getByRole('heading', { name: 'Mon équipe' })).toBeVisible();
});

test('a form is busy while its call runs: its button cannot be pressed twice', async ({ page, app }) => {
  await page.goto(app.origin);
  let release: () => void = () => undefined;
  const held = new Promise<void>((resolve) => (release = resolve));
  let calls = 0;
  await page.route(`${app.service.url}/auth/login/request`, async (route) => {
    calls += 1;
    await held;
    await route.continue();
  });
  await page.getByLabel('Votre email').fill(app.newEmail());
  const send = page.getByRole('button', { name: 'Recevoir mon code' });
  await send.click();
  await expect(send).toBeDisabled();
  await page.getByLabel('Votre email').press('Enter');
  release();
  await expect(page.getByText("Si un compte existe pour cet email, un code vient d'être envoyé.")).toBeVisible();
  expect(calls).toBe(1);
});

test('the focus follows the screen, and comes back where it was when a confirmation closes on Escape', async ({
  page,
  app,
}) => {
  await signUpAndSignIn(page, app);
  await page.getByRole('button', { name: 'Mes clients' }).click();
  await expect(page.getByRole('heading', { name: 'Mes clients', level: 1 })).toBeFocused();
  // A form: its first field.
  await page.getByRole('button', { name: 'Nouveau client' }).click();
  await expect(page.getByLabel('Nom')).toBeFocused();
  await page.keyboard.type('Martin');
  await page.keyboard.press('Enter');
  // A screen that loads first: its heading once it is there.
  await expect(page.getByRole('heading', { name: 'Martin', level: 1 })).toBeFocused();

  const archive = page.getByRole('button', { name: 'Archiver ce client' });
  await archive.focus();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('dialog')).toBeVisible();
  await page.keyboard.press('Escape');
  await expect(page.getByRole('dialog')).toHaveCount(0);
  await expect(archive).toBeFocused();
});
