// Client requests end to end against the real stand-in: a pasted mail read into a ready request,
// its contact confirmed, a reply with a free slot taken meanwhile by a mission and proposed again
// around the next one, then approved and mailed; a request sent from the public page in another
// browser, its hostile text shown as text; the link cut and its page gone.
import { rename, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { expect, test } from './harness/fixtures';
import { ownerReadyToSign, serviceCall } from './harness/owner';

const PASTED = [
  '---------- Message transféré ---------',
  'De : Léa Martin <lea.martin@exemple.fr>',
  'Objet : Évier bouché',
  '',
  'Bonjour, il me faudrait 1 débouchage. Merci !',
].join('\n');

async function readyOwner(page: Parameters<typeof ownerReadyToSign>[0], app: Parameters<typeof ownerReadyToSign>[1]) {
  await ownerReadyToSign(page, app);
  const call = (method: string, path: string, body?: unknown) => serviceCall(app, page, method, path, body);
  await call('PUT', '/planning/settings', {
    rules: { bufferMinutes: 0, noticeDays: 1 },
    workDays: ['MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT', 'SUN'],
    workHours: { start: '08:00', end: '18:00' },
  });
  await call('POST', '/catalog', {
    kind: 'PRESTATION',
    label: 'Débouchage',
    unit: 'FORFAIT',
    unitPriceCents: 9000,
    vatCategory: 'NORMAL',
    durationMinutes: 60,
    onRequestLink: true,
  });
  return call;
}

test('a pasted mail is read, its reply slot taken by a mission is proposed again, approved and mailed', async ({
  page,
  app,
}) => {
  const call = await readyOwner(page, app);
  await page.getByRole('button', { name: 'Demandes', exact: true }).click();
  await expect(page.getByText("Aucune demande pour l'instant. Trois façons d'en recevoir :")).toBeVisible();
  await page.getByRole('button', { name: /^Coller un email/ }).click();
  const lire = page.getByRole('button', { name: 'Lire ce texte' });
  await page.getByLabel("Texte de l'email reçu").fill('   ');
  await expect(lire).toBeDisabled();
  await page.getByLabel("Texte de l'email reçu").fill(PASTED);
  await lire.click();

  await expect(page.getByRole('heading', { name: 'Léa Martin' })).toBeVisible();
  await expect(page.getByText('Prête', { exact: true })).toBeVisible();
  await expect(page.getByText(/^Devis prêt à préparer · créneau proposé /)).toBeVisible();
  await expect(page.getByText('Débouchage · 1 forfait')).toBeVisible();

  await page.getByRole('button', { name: 'Répondre au client' }).click();
  await expect(page.getByText("Vérifiez l'email du client avant de lui répondre.")).toBeVisible();
  await page.getByRole('button', { name: 'Enregistrer les coordonnées' }).click();
  await expect(page.getByText('(à vérifier)')).toHaveCount(0);
  await page.getByRole('button', { name: 'Répondre au client' }).click();

  await expect(page.getByRole('heading', { name: 'Réponse au client' })).toBeVisible();
  await expect(page.getByText('Pour : Léa Martin — lea.martin@exemple.fr')).toBeVisible();
  await expect(page.getByText(/^Créneau proposé : /)).toBeVisible();
  await page.getByRole('button', { name: 'Mettre à valider' }).click();
  await expect(page.getByRole('heading', { name: 'Vérifier avant envoi' })).toBeVisible();

  // A mission on that slot first.
  const waiting = (await call('GET', '/actions')).toApprove as {
    kind: string;
    payload: { slot: { date: string; debut: string } };
  }[];
  const slot = waiting.find((a) => a.kind === 'REQUEST_REPLY')!.payload.slot;
  await call('POST', '/missions', {
    title: 'Urgence',
    scheduledOn: slot.date,
    startTime: slot.debut,
    durationMinutes: 60,
  });
  await page.getByRole('button', { name: 'Valider et envoyer' }).click();
  await expect(page.getByText("Ce créneau vient d'être pris.")).toBeVisible();
  await page.getByRole('button', { name: 'Proposer le créneau suivant' }).click();
  await expect(page.getByText(/^Nouveau créneau proposé : .*\. Relisez le texte\.$/)).toBeVisible();
  await page.getByRole('button', { name: 'Mettre à valider' }).click();
  await page.getByRole('button', { name: 'Valider et envoyer' }).click();
  await expect(page.getByTestId('undo-bar')).toContainText('Envoi programmé');
  await expect
    .poll(async () => {
      await app.service.advanceClock(9_000);
      await app.service.runDueActions();
      return (await fetch(`${app.service.url}/_test/mail/last?to=lea.martin%40exemple.fr`)).status;
    })
    .toBe(200);
});

test('a request sent from the public page shows its words as text, and a cut link has no page', async ({
  page,
  app,
  browser,
}) => {
  await readyOwner(page, app);
  await page.getByRole('button', { name: 'Demandes', exact: true }).click();
  await page.getByRole('button', { name: /^Mon lien de demande/ }).click();
  await page.getByRole('button', { name: 'Activer mon lien' }).click();
  await expect(page.getByText('Votre lien est prêt.')).toBeVisible();
  const url = (await page.getByLabel('Votre lien').textContent())!;

  const client = await (await browser.newContext()).newPage();
  await client.goto(url);
  await expect(client.getByText('Débouchage')).toBeVisible();
  await client.getByLabel('Débouchage').fill('2');
  await client.getByLabel('Décrivez votre besoin').fill('Évier <img src=x onerror="document.title=1"> bouché');
  await client.getByLabel('Votre nom').fill('Paul <b>Durand</b>');
  await client.getByLabel('Votre email').fill('paul@exemple.fr');
  await client.getByRole('button', { name: 'Envoyer ma demande' }).click();
  await expect(client.getByText(/Merci : votre demande est envoyée\./)).toBeVisible();

  await page.getByRole('button', { name: 'Retour', exact: true }).click();
  await page.getByText('Paul <b>Durand</b>', { exact: true }).click();
  await expect(page.getByTestId('request-wanted')).toHaveText('Évier <img src=x onerror="document.title=1"> bouché');
  await expect(page.locator('img[src="x"]')).toHaveCount(0);
  await expect(page.getByText('Débouchage : 2')).toBeVisible();

  await page.getByRole('button', { name: 'Retour', exact: true }).click();
  await page.getByRole('button', { name: /^Mon lien de demande/ }).click();
  await page.getByRole('button', { name: 'Couper le lien' }).click();
  await page.getByRole('button', { name: 'Oui, couper le lien' }).click();
  await expect(page.getByText('Lien coupé.')).toBeVisible();
  const gone = await client.goto(url);
  expect(gone?.status()).toBe(404);
  await expect(client.getByText("Ce lien n'est plus valable.")).toBeVisible();
});

test("a mail forwarded to the owner's address lands in the inbox, read", async ({ page, app }) => {
  await readyOwner(page, app);
  await page.getByRole('button', { name: 'Demandes', exact: true }).click();
  await page.getByRole('button', { name: /^Mon adresse de transfert/ }).click();
  await page.getByRole('button', { name: 'Créer mon adresse' }).click();
  await expect(page.getByText('Votre adresse est prête.')).toBeVisible();
  const address = (await page.getByLabel('Votre adresse de transfert').textContent())!;
  const me = await serviceCall(app, page, 'GET', '/me');
  const mail = [
    `From: Camille <${me.user.email}>`,
    `To: ${address}`,
    'Subject: =?UTF-8?Q?Fwd:_=C3=89vier?=',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'De : Nora Petit <nora@exemple.fr>',
    'Bonjour, 1 débouchage svp.',
    '',
  ].join('\r\n');
  const folder = join(app.service.dataDir, 'inbound');
  await writeFile(join(folder, 'transfert.eml.part'), mail);
  await rename(join(folder, 'transfert.eml.part'), join(folder, 'transfert.eml'));

  await page.getByRole('button', { name: 'Retour', exact: true }).click();
  await expect(async () => {
    await page.getByRole('button', { name: 'Voir les demandes ignorées' }).click();
    await page.getByRole('button', { name: 'Voir les demandes en cours' }).click();
    await expect(page.getByText('Nora Petit', { exact: true })).toBeVisible({ timeout: 1000 });
  }).toPass();
  await page.getByText('Nora Petit', { exact: true }).click();
  await expect(page.getByText(/^Email transféré · /)).toBeVisible();
  await expect(page.getByText('Prête', { exact: true })).toBeVisible();
});
