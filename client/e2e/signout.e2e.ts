import { expect, signUpAndSignIn, test } from './harness/fixtures';
import { seedUnsentDrafts, userDatabases } from './harness/deviceData';

test('sign-out warns about unsent drafts: "Rester" goes back, "Me déconnecter quand même" erases them', async ({
  page,
  app,
}) => {
  await signUpAndSignIn(page, app);
  await expect.poll(() => userDatabases(page)).toHaveLength(1);
  const [database] = await userDatabases(page);
  await seedUnsentDrafts(page, database!, 2);

  await page.getByRole('button', { name: 'Réglages' }).click();
  await page.getByRole('button', { name: 'Me déconnecter' }).click();
  await expect(page.getByRole('heading', { name: 'Me déconnecter ?' })).toBeVisible();
  await expect(
    page.getByText('2 envois pas encore partis. Si vous vous déconnectez, ils seront perdus.'),
  ).toBeVisible();

  await page.getByRole('button', { name: 'Rester' }).click();
  await expect(page.getByRole('heading', { name: 'Réglages' })).toBeVisible();

  await page.getByRole('button', { name: 'Me déconnecter' }).click();
  await page.getByRole('button', { name: 'Me déconnecter quand même' }).click();
  await expect(page.getByRole('heading', { name: 'Me connecter' })).toBeVisible();
  await expect.poll(() => userDatabases(page)).toEqual([]);
});
