import type { Page } from '@playwright/test';
import { expect, HOST_MARKER_SCRIPT, signUpAndSignIn, test, type App } from './harness/fixtures';

const CLIENT = 'durand@exemple.fr';
const DESCRIPTION = 'Email à Mme Durand — Votre chantier';

async function tokenOf(page: Page): Promise<string> {
  const token = await page.evaluate(() => localStorage.getItem('pelmar.session'));
  if (!token) throw new Error('no session token');
  return token;
}

/** Prepares a free e-mail for the signed-in owner, as the service's assistant would. */
async function prepareEmail(app: App, token: string, text = 'Bonjour,\nle chantier commence lundi.'): Promise<void> {
  const res = await fetch(`${app.service.url}/_test/actions`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({
      kind: 'EMAIL',
      payload: { to: CLIENT, toName: 'Mme Durand', subject: 'Votre chantier', text },
    }),
  });
  expect(res.status).toBe(201);
}

async function mailStatus(app: App): Promise<number> {
  return (await fetch(`${app.service.url}/_test/mail/last?to=${encodeURIComponent(CLIENT)}`)).status;
}

/** From the home (read again), through the list, to the check of the one action. */
async function openTheAction(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Voir' }).click();
  await expect(page.getByRole('heading', { name: 'À valider' })).toBeVisible();
  await expect(page.getByText('Rien ne part sans votre accord.')).toBeVisible();
  await page.getByRole('button', { name: DESCRIPTION }).click();
  await expect(page.getByRole('heading', { name: 'Vérifier avant envoi' })).toBeVisible();
}

test('an approved e-mail cancelled within its window never leaves; approved again, it does', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  await prepareEmail(app, await tokenOf(page));
  await page.reload();
  await expect(page.getByRole('heading', { name: '1 action à valider' })).toBeVisible();
  await openTheAction(page);
  await expect(page.getByText('Mme Durand — durand@exemple.fr')).toBeVisible();
  await expect(page.getByTestId('action-text')).toHaveText('Bonjour,\nle chantier commence lundi.');

  await page.getByRole('button', { name: 'Valider et envoyer' }).click();
  await expect(page.getByRole('heading', { name: 'À valider' })).toBeVisible();
  const strip = page.getByTestId('undo-bar');
  await expect(strip).toContainText('Envoi programmé');
  await strip.getByRole('button', { name: /^Annuler \([1-5] s\)$/ }).click();
  await expect(strip).toContainText('Envoi annulé.');
  // Past the service's execution time on its own clock, its due work run now: nothing reached the mail sink.
  await app.service.advanceClock(9_000);
  await app.service.runDueActions();
  expect(await mailStatus(app)).toBe(404);

  // Back in the list, approved again and left to run.
  await page.getByRole('button', { name: DESCRIPTION }).click();
  await page.getByRole('button', { name: 'Valider et envoyer' }).click();
  await expect(strip).toContainText('Envoi programmé');
  await expect(strip).toContainText('Envoi au client en cours…', { timeout: 8_000 });
  await expect(page.getByText("Rien à valider pour l'instant.")).toBeVisible();
  // "Envoyé." only once the service has sent it.
  await expect(strip).toContainText('Envoyé.', { timeout: 20_000 });
  expect(await mailStatus(app)).toBe(200);
  const mail = await app.service.lastMail(CLIENT);
  expect(mail).toMatchObject({ subject: 'Votre chantier', text: 'Bonjour,\nle chantier commence lundi.' });
});

test('a text adjusted on another device is read again before approval, and a second approval is refused', async ({
  page,
  app,
  browser,
}) => {
  await signUpAndSignIn(page, app);
  const token = await tokenOf(page);
  await prepareEmail(app, token);
  await page.reload();
  await openTheAction(page);

  // The same owner on a second device adjusts the text.
  const other = await browser.newContext();
  await other.addInitScript(HOST_MARKER_SCRIPT);
  await other.addInitScript((t) => localStorage.setItem('pelmar.session', t), token);
  const second = await other.newPage();
  await second.goto(app.origin);
  await openTheAction(second);
  await second.getByRole('button', { name: 'Ajuster' }).click();
  await expect(second.getByRole('heading', { name: 'Ajuster le message' })).toBeVisible();
  await second.getByLabel('Texte').fill('Bonjour,\nle chantier commence mardi.');
  await second.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(second.getByTestId('action-text')).toHaveText('Bonjour,\nle chantier commence mardi.');

  // The first device approves what it showed: refused, and the new text is shown.
  await page.getByRole('button', { name: 'Valider et envoyer' }).click();
  await expect(page.getByRole('alert')).toHaveText('Ce texte a changé, relisez-le.');
  await expect(page.getByTestId('action-text')).toHaveText('Bonjour,\nle chantier commence mardi.');
  await page.getByRole('button', { name: 'Valider et envoyer' }).click();
  await expect(page.getByTestId('undo-bar')).toContainText('Envoi programmé');

  await second.getByRole('button', { name: 'Valider et envoyer' }).click();
  await expect(second.getByRole('alert')).toHaveText('Cette action a déjà été traitée.');
  await other.close();
});

test('an adjusted folder e-mail must keep its link marker once', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  const token = await tokenOf(page);
  const res = await fetch(`${app.service.url}/_test/actions`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({
      kind: 'DEPOT_EMAIL',
      linkUrl: 'https://depot.exemple.fr/d/abc',
      payload: {
        to: CLIENT,
        subject: 'Vos pièces',
        text: 'Déposez vos pièces ici : [lien du dossier]',
        folderId: '7d3f5a51-5b7c-4c43-9a51-2b0f3c6d8e01',
        linkId: '0b1c2d3e-4f50-4617-8829-3a4b5c6d7e8f',
        variant: 'LIEN',
        pieceIds: ['9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d'],
      },
    }),
  });
  expect(res.status).toBe(201);
  await page.reload();
  await page.getByRole('button', { name: 'Voir' }).click();
  await page.getByRole('button', { name: 'Lien de dépôt à durand@exemple.fr — Vos pièces' }).click();
  await expect(page.getByTestId('action-text')).toHaveText('Déposez vos pièces ici : https://depot.exemple.fr/d/abc');
  await page.getByRole('button', { name: 'Ajuster' }).click();
  await expect(
    page.getByText("[lien du dossier] sera remplacé par l'adresse du lien au moment de l'envoi."),
  ).toBeVisible();
  await page.getByLabel('Texte').fill('Déposez vos pièces.');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByRole('alert')).toHaveText(
    "Gardez [lien du dossier] une seule fois dans le texte : il sera remplacé par l'adresse du lien.",
  );
});

test('a cancel that reaches the service after the sending says it is too late', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  await prepareEmail(app, await tokenOf(page));
  await page.reload();
  await openTheAction(page);
  await page.getByRole('button', { name: 'Valider et envoyer' }).click();
  const strip = page.getByTestId('undo-bar');
  await expect(strip).toContainText('Envoi programmé');
  // The service's clock runs ahead and its executor sends at once.
  await app.service.advanceClock(9_000);
  await app.service.runDueActions();
  expect(await mailStatus(app)).toBe(200);
  await strip.getByRole('button', { name: /^Annuler \([1-5] s\)$/ }).click();
  await expect(strip).toContainText("Trop tard, c'est déjà parti.");
});

test('an approved e-mail that the sending service refuses says so, and never that it was sent', async ({
  page,
  app,
}) => {
  await signUpAndSignIn(page, app);
  // Every notice the strip shows, even for a moment.
  await page.addInitScript(() => {
    const seen: string[] = [];
    (window as unknown as { notices: string[] }).notices = seen;
    new MutationObserver(() => {
      const text = document.querySelector('[data-testid="undo-bar"]')?.textContent ?? '';
      if (seen.at(-1) !== text) seen.push(text);
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  const switched = await fetch(`${app.service.url}/_test/actions/mail`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ available: true, refuse: [CLIENT] }),
  });
  expect(switched.status).toBe(200);
  await prepareEmail(app, await tokenOf(page));
  await page.reload();
  await openTheAction(page);
  await page.getByRole('button', { name: 'Valider et envoyer' }).click();
  const strip = page.getByTestId('undo-bar');
  await expect(strip).toContainText('Envoi au client en cours…', { timeout: 8_000 });
  await expect(strip).toContainText("Pas parti : adresse ou contenu refusé par le service d'envoi.", {
    timeout: 20_000,
  });
  const notices = await page.evaluate(() => (window as unknown as { notices: string[] }).notices);
  expect(notices.filter((n) => n.includes('Envoyé.'))).toEqual([]);
  expect(await mailStatus(app)).toBe(404);
  // The list, read again, offers to prepare it again.
  await expect(page.getByRole('button', { name: 'Préparer à nouveau' })).toBeVisible();
});
