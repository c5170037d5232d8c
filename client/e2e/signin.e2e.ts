import type { Page } from '@playwright/test';
import { expect, signUpAndSignIn, test, type App } from './harness/fixtures';
import { scopeRecords, userDatabases } from './harness/deviceData';
import { serviceCall, typeSignUp } from './harness/owner';

/**
 * Holds every `me` answer until released: the home loading that follows a sign-in starts
 * with `me`, so the second press below lands while the home is still loading.
 */
async function holdIdentity(page: Page): Promise<() => void> {
  let release!: () => void;
  const released = new Promise<void>((resolve) => (release = resolve));
  await page.route(/\/me$/, async (route) => {
    await released;
    await route.continue();
  });
  return release;
}

type Entry = {
  label: string;
  /** Brings `page` to the form with everything typed; answers the route its press calls. */
  fill(page: Page, app: App, owner: Page): Promise<string>;
  landed: (page: Page) => ReturnType<Page['locator']>;
};

const entries: Entry[] = [
  {
    label: 'the code check',
    async fill(page, app) {
      await typeSignUp(page, app);
      return '/auth/login/verify';
    },
    landed: (page) => page.getByRole('heading', { name: 'Bonjour Camille' }),
  },
  {
    label: 'the pairing',
    async fill(page, app, owner) {
      await signUpAndSignIn(owner, app, { organization: 'Élec Services', name: 'Sarah' });
      const { code } = await serviceCall(app, owner, 'POST', '/team/field-users', { displayName: 'Paul' });
      await page.goto(app.origin);
      await page.getByRole('button', { name: "Je suis salarié : j'ai un code d'accès" }).click();
      await page.getByLabel("Code d'accès").fill(code);
      return '/auth/pair';
    },
    landed: (page) => page.locator('[data-screen="terrain"]'),
  },
];

test.describe('a second press while the home loads', () => {
  for (const entry of entries) {
    test(`after ${entry.label}, it sends nothing and the session stays`, async ({ page, app, browser }) => {
      const ownerContext = await browser.newContext();
      const route = await entry.fill(page, app, await ownerContext.newPage());
      const sent: string[] = [];
      page.on('request', (request) => {
        if (new URL(request.url()).pathname === route) sent.push(route);
      });
      const release = await holdIdentity(page);
      const homeAsked = page.waitForRequest(/\/me$/);
      await page.getByRole('button', { name: 'Me connecter' }).click();
      await homeAsked;
      // The session is stored and the home is loading: press again, from the keyboard
      // (a disabled button cannot be clicked, a form can still be submitted).
      expect(await page.evaluate(() => localStorage.getItem('pelmar.session'))).not.toBeNull();
      await page.locator('form input').last().press('Enter');
      release();
      await expect(entry.landed(page)).toBeVisible();
      expect(sent).toEqual([route]);
      expect(await page.evaluate(() => localStorage.getItem('pelmar.session'))).not.toBeNull();
      await page.reload();
      await expect(entry.landed(page)).toBeVisible();
      await ownerContext.close();
    });
  }
});

test.describe('sign-up and sign-in', () => {
  test('sign-up sends a code, the code signs the owner in, the home greets them in the shell', async ({
    page,
    app,
  }) => {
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
    await expect(page.getByRole('alert')).toHaveText("Le code n'est pas bon ou a expiré. Demandez-en un nouveau.");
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
