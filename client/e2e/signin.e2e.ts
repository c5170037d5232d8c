import { expect, signUpAndSignIn, test } from './harness/fixtures';
import { scopeRecords, userDatabases } from './harness/deviceData';

test.describe('sign-up and sign-in', () => {
  test('sign-up sends a code, the code signs the owner in, the home greets them in the shell', async ({ page, app }) => {
    await signUpAndSignIn(page, app, { organization: 'Plomberie Roux', name: 'Inès' });
    await expect(page.getByRole('navigation', { name: 'Navigation principale' })).toBeVisible();
    await expect(page.getByText('Plomberie Roux')).toBeVisible();
    await expect(page.getByText('Tout est à jour.')).toBeVisible();
    // A reload keeps the session: straight back to the home.
    await page.reload();
    await expect(page.getByRole('heading', { name: 'Bonjour Inès' })).toBeVisible();
  });

  test('a wrong code is refused in the sign-in wording; a new code can be asked for', async ({ page, app }) => {
    const email = await signUpAndSignIn(page, app);
    await page.getByRole('button', { name: 'Me déconnecter' }).click();
    await expect(page.getByRole('heading', { name: 'Me connecter' })).toBeVisible();

    await page.getByLabel('Votre email').fill(email);
    await page.getByRole('button', { name: 'Recevoir mon code' }).click();
    await page.getByLabel('Code reçu par email').fill('000000');
    await page.getByRole('button', { name: 'Me connecter' }).click();
    await expect(page.getByRole('alert')).toHaveText('Le code n\'est pas bon ou a expiré. Demandez-en un nouveau.');
    await expect(page.getByLabel('Votre email')).toHaveValue(email);

    await page.getByRole('button', { name: 'Recevoir un nouveau code' }).click();
    await expect(page.getByLabel('Code reçu par email')).toHaveCount(0);
    await expect(page.getByLabel('Votre email')).toHaveValue(email);
    await page.getByRole('button', { name: 'Recevoir mon code' }).click();
    await page.getByLabel('Code reçu par email').fill(await app.service.signInCode(email));
    await page.getByRole('button', { name: 'Me connecter' }).click();
    await expect(page.getByRole('heading', { name: /^Bonjour / })).toBeVisible();
  });

  test('a token the service refuses leads to sign-in', async ({ page, app }) => {
    await page.goto(app.origin);
    await expect(page.getByRole('heading', { name: 'Me connecter' })).toBeVisible();
    await page.evaluate(() => localStorage.setItem('pelmar.session', 'not-a-session-token'));
    await page.reload();
    await expect(page.getByRole('heading', { name: 'Me connecter' })).toBeVisible();
    expect(await page.evaluate(() => localStorage.getItem('pelmar.session'))).toBeNull();
  });

  test('a start without token locks the former user’s device data and keeps it', async ({ page, app }) => {
    await signUpAndSignIn(page, app);
    await expect.poll(() => userDatabases(page)).toHaveLength(1);
    const [database] = await userDatabases(page);

    await page.evaluate(() => localStorage.removeItem('pelmar.session'));
    await page.reload();
    await expect(page.getByRole('heading', { name: 'Me connecter' })).toBeVisible();
    await expect.poll(async () => (await scopeRecords(page)).map((s) => s.lockedAt !== null)).toEqual([true]);
    expect(await userDatabases(page)).toEqual([database]);
  });

  test('sign-out with nothing unsent happens at once and erases the user’s device database', async ({ page, app }) => {
    await signUpAndSignIn(page, app);
    await expect.poll(() => userDatabases(page)).toHaveLength(1);
    await page.getByRole('button', { name: 'Me déconnecter' }).click();
    await expect(page.getByRole('heading', { name: 'Me connecter' })).toBeVisible();
    await expect.poll(() => userDatabases(page)).toEqual([]);
    expect(await page.evaluate(() => localStorage.getItem('pelmar.session'))).toBeNull();
  });
});
