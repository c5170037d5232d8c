// Pictures of the first screens a user meets, for docs/screens/.
import { fileURLToPath } from 'node:url';
import { expect, signUpAndSignIn, test } from './harness/fixtures';

const shot = (name: string) => fileURLToPath(new URL(`../../docs/screens/${name}.png`, import.meta.url));

// Run with PELMAR_SCREENSHOTS=1 to refresh the committed pictures.
test('screens at 1280×800', async ({ page, app }) => {
  test.skip(!process.env.PELMAR_SCREENSHOTS, 'pictures are refreshed on demand');
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(app.origin);
  await expect(page.getByRole('heading', { name: 'Me connecter' })).toBeVisible();
  await page.screenshot({ path: shot('connexion') });

  await signUpAndSignIn(page, app, { organization: 'Atelier Martin', name: 'Camille' });
  await page.screenshot({ path: shot('accueil') });

  await page.getByRole('button', { name: 'Mon équipe' }).click();
  await page.getByRole('button', { name: 'Ajouter un salarié' }).click();
  await page.getByLabel('Prénom du salarié').fill('Paul');
  await page.getByRole('button', { name: 'Ajouter' }).click();
  await expect(page.getByTestId('access-code')).toBeVisible();
  await page.screenshot({ path: shot('equipe') });
});
