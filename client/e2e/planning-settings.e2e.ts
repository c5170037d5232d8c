// The planning settings in Chromium against the real stand-in: the rules saved, an outside
// calendar linked and read, and the published planning copied, then cut.
import { expect, test } from './harness/fixtures';
import { ownerReadyToSign, serviceCall as call } from './harness/owner';

const CALENDAR = 'https://outlook.office365.com/owa/calendar/abc@example.fr/0f1e2d/calendar.ics';
const EMPTY_CALENDAR = 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//FR\r\nEND:VCALENDAR\r\n';

test('the owner sets the rules, links a calendar and subscribes to the planning', async ({ page, app, context }) => {
  test.setTimeout(120_000);
  await ownerReadyToSign(page, app);
  await app.service.setCalendar(CALENDAR, EMPTY_CALENDAR);

  await page.getByRole('button', { name: 'Mon planning' }).first().click();
  await page.getByRole('button', { name: 'Réglages du planning' }).click();
  await expect(page.getByRole('heading', { name: 'Réglages du planning', level: 1 })).toBeVisible();

  // The rules: a lunch break ticked then unticked is saved as none.
  await page.getByLabel('Marge entre deux rendez-vous (trajet, rangement)').selectOption({ label: '15 min' });
  await page.getByText('Pause de midi', { exact: true }).click();
  await expect(page.getByLabel('Début de la pause')).toHaveValue('12:00');
  await expect(page.getByLabel('Fin de la pause')).toHaveValue('13:30');
  await page.getByText('Pause de midi', { exact: true }).click();
  await expect(page.getByLabel('Début de la pause')).toHaveCount(0);
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Réglages enregistrés.')).toBeVisible();
  const saved = await call(app, page, 'GET', '/planning/settings');
  expect(saved.rules).toMatchObject({ bufferMinutes: 15, breakStart: null, breakEnd: null });

  // A calendar linked by its secret address is read at once.
  const add = page.getByRole('button', { name: "Ajouter l'agenda" });
  await expect(add).toBeDisabled();
  await page.getByLabel('Adresse secrète de votre agenda').fill(`  ${CALENDAR} `);
  await page.getByLabel('Nom (facultatif)').fill('Agenda Outlook');
  await add.click();
  await expect(page.getByText('Agenda ajouté. Ses heures occupées apparaissent dans quelques instants.')).toBeVisible();
  await expect(page.getByText("Agenda Outlook · lu à l'instant")).toBeVisible();
  await expect(page.getByLabel('Adresse secrète de votre agenda')).toHaveValue('');
  // Refreshed within the minute: the service refuses, the message says why.
  await page.getByRole('button', { name: 'Actualiser' }).click();
  await expect(page.getByText("Déjà actualisé il y a moins d'une minute.")).toBeVisible();

  // The published planning: while the clipboard refuses, its address is shown to copy by hand.
  await context.clearPermissions();
  await page.evaluate(() => {
    Object.defineProperty(navigator.clipboard, 'writeText', {
      value: () => Promise.reject(new Error('refusé')),
      configurable: true,
    });
  });
  await page.getByRole('button', { name: 'Copier le lien' }).click();
  await expect(page.getByText(/^Copiez ce lien à la main : http:\/\/.+\/agenda\/[^/]+\.ics$/)).toBeVisible();

  // Copied to the clipboard once it takes it, then cut, after which its address is gone.
  await page.evaluate(() => delete (navigator.clipboard as { writeText?: unknown }).writeText);
  await context.grantPermissions(['clipboard-read', 'clipboard-write']);
  await page.getByRole('button', { name: 'Copier le lien' }).click();
  await expect(
    page.getByText("Lien copié. Dans votre agenda, choisissez d'ajouter un agenda à partir d'un lien, puis collez-le."),
  ).toBeVisible();
  const address = await page.evaluate(() => navigator.clipboard.readText());
  expect(address).toMatch(/\/agenda\/[^/]+\.ics$/);
  expect((await fetch(address)).status).toBe(200);
  await page.getByRole('button', { name: 'Couper le lien' }).click();
  await page.getByRole('button', { name: 'Oui, couper le lien' }).click();
  await expect(page.getByText('Lien coupé.', { exact: true })).toBeVisible();
  await expect(page.getByText('Lien coupé : votre agenda ne reçoit plus votre planning.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Copier le lien' })).toHaveCount(0);
  expect((await fetch(address)).status).toBe(404);
});
