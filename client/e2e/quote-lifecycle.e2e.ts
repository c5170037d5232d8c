// A signed quote in Chromium against the real stand-in: sent by an approved e-mail
// (once taken back within its 5 seconds), accepted with its stock reserved (once
// taken back too), cancelled; refused; corrected; its PDF downloaded and read.
import type { Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { expect, test, type App } from './harness/fixtures';
import { ownerReadyToSign, serviceCall as call } from './harness/owner';
import { requestsTo } from './harness/requests';

const CLIENT_EMAIL = 'martine.lefevre@example.fr';

type Signed = { id: string; number: string; totalTtcCents: number };

/** A quote for the client, signed on the service: three screws from the catalog and an hour of work. */
async function signedQuote(app: App, page: Page, clientId: string, itemId: string): Promise<Signed> {
  const lines = [
    {
      catalogItemId: itemId,
      label: 'Vis inox',
      unit: 'PIECE',
      qtyMilli: 3000,
      unitPriceCents: 150,
      vatCategory: 'NORMAL',
    },
    {
      catalogItemId: null,
      label: 'Pose de la rampe',
      unit: 'HEURE',
      qtyMilli: 1000,
      unitPriceCents: 4500,
      vatCategory: 'NORMAL',
    },
  ];
  const draft = await call(app, page, 'POST', '/quotes', {
    clientId,
    site: null,
    note: null,
    validityDays: 30,
    depositBp: null,
    lines,
    editedAt: new Date().toISOString(),
    baseEditedAt: null,
    localDraftId: crypto.randomUUID(),
  });
  return call(app, page, 'POST', `/quotes/${draft.id}/sign`, {
    updatedAt: draft.updatedAt,
    totalTtcCents: draft.totalTtcCents,
  });
}

/** An owner ready to sign, a client with an e-mail address, and ten screws in stock. */
async function ownerWithClientAndStock(
  app: App,
  page: Page,
): Promise<{ client: { id: string }; item: { id: string } }> {
  await ownerReadyToSign(page, app);
  const client = await call(app, page, 'POST', '/clients', { name: 'Martine Lefèvre', email: CLIENT_EMAIL });
  const item = await call(app, page, 'POST', '/catalog', {
    kind: 'ARTICLE',
    label: 'Vis inox',
    reference: null,
    unit: 'PIECE',
    unitPriceCents: 150,
    vatCategory: 'NORMAL',
    purchasePriceCents: null,
  });
  await call(app, page, 'POST', `/catalog/${item.id}/reception`, { quantity: '10' });
  return { client, item };
}

async function openQuote(page: Page, quote: Signed): Promise<void> {
  await page.getByRole('button', { name: 'Mes devis' }).first().click();
  await page.getByRole('row').filter({ hasText: quote.number }).click();
  await expect(page.getByRole('heading', { name: `Devis ${quote.number}` })).toBeVisible();
}

const strip = (page: Page) => page.getByRole('button', { name: /^Annuler \(\d s\)$/ });

test('a signed quote is sent, accepted, cancelled, refused, corrected, and its PDF reads as the quote', async ({
  page,
  app,
  browser,
}) => {
  test.setTimeout(150_000);
  const { client, item } = await ownerWithClientAndStock(app, page);
  const first = await signedQuote(app, page, client.id, item.id);
  const second = await signedQuote(app, page, client.id, item.id);
  const third = await signedQuote(app, page, client.id, item.id);
  await page.reload();

  // Sent, taken back within its 5 seconds: nothing leaves, and the form comes back as it was sent.
  await openQuote(page, first);
  await expect(page.getByText('Signé, en attente du client')).toBeVisible();
  await page.getByRole('button', { name: 'Envoyer au client' }).click();
  await expect(page.getByRole('heading', { name: `Envoyer le devis ${first.number}` })).toBeVisible();
  await expect(page.getByLabel('Pour (Martine Lefèvre)')).toHaveValue(CLIENT_EMAIL);
  await expect(page.getByText(`Devis-${first.number}.pdf`)).toBeVisible();
  await page.getByLabel('Objet').fill('Votre devis pour la rampe');
  await page.getByRole('button', { name: 'Envoyer', exact: true }).click();
  await expect(page.getByText('Envoi du devis programmé')).toBeVisible();
  await expect(page.getByText('Envoi au client en cours…')).toBeVisible();
  await strip(page).click();
  await expect(page.getByText("Envoi annulé : rien n'est parti.")).toBeVisible();
  await expect(page.getByLabel('Objet')).toHaveValue('Votre devis pour la rampe');
  // Past the service's execution time on its own clock, its due work run now: nothing left.
  await app.service.advanceClock(9_000);
  await app.service.runDueActions();
  expect((await fetch(`${app.service.url}/_test/mail/last?to=${CLIENT_EMAIL}`)).status).toBe(404);

  // Sent again, left to go: the mail carries the PDF, and the quote shows its last e-mail.
  await page.getByRole('button', { name: 'Envoyer', exact: true }).click();
  await expect(page.getByText('Envoi du devis programmé')).toBeVisible();
  // Past the cancel window the e-mail is on its way; "Envoyé." waits until the service sent it.
  await expect(page.getByTestId('undo-bar')).toContainText('Envoi au client en cours…', { timeout: 8_000 });
  await expect(page.getByText('Envoyé.', { exact: true })).toBeVisible({ timeout: 20_000 });
  expect((await fetch(`${app.service.url}/_test/mail/last?to=${CLIENT_EMAIL}`)).status).toBe(200);
  await expect(
    page.getByText(new RegExp(`^Envoyé le \\d{2}/\\d{2}/\\d{4} à \\d{2}:\\d{2} à ${CLIENT_EMAIL}$`)),
  ).toBeVisible();
  const mail = await (await fetch(`${app.service.url}/_test/mail/last?to=${CLIENT_EMAIL}`)).json();
  expect(mail.subject).toBe('Votre devis pour la rampe');
  expect(mail.attachments).toEqual([
    expect.objectContaining({ name: `Devis-${first.number}.pdf`, mediaType: 'application/pdf' }),
  ]);

  // Accepted, taken back within 5 seconds: nothing recorded, even once they are over.
  await page.clock.install();
  const acceptances = requestsTo(page, 'POST', /^\/quotes\/[^/]+\/accept$/);
  await page.getByRole('button', { name: 'Le client a accepté' }).click();
  await expect(page.getByText('Accord programmé')).toBeVisible();
  await expect(page.getByText("Accord en cours d'enregistrement…")).toBeVisible();
  await strip(page).click();
  await expect(page.getByText("Annulé : rien n'a été enregistré.")).toBeVisible();
  // The page's clock past the deadline: an acceptance still held would have been sent meanwhile.
  await page.clock.runFor(5_500);
  expect(acceptances).toEqual([]);
  expect((await call(app, page, 'GET', `/quotes/${first.id}`)).status).toBe('SIGNE');

  // Accepted for good: the screws are reserved on the article.
  await page.getByRole('button', { name: 'Le client a accepté' }).click();
  await expect(page.getByText('Accord du client enregistré.')).toBeVisible({ timeout: 10_000 });
  await expect(page.getByText('Devis accepté.')).toBeVisible();
  await expect(page.getByText('Stock réservé : Vis inox × 3 pièces.')).toBeVisible();
  const stock = (await call(app, page, 'GET', '/catalog')).items.find((i: { id: string }) => i.id === item.id).stock;
  expect(stock.reservedMilli).toBe(3000);

  // Cancelled once accepted: the stock comes back.
  await page.getByRole('button', { name: 'Annuler ce devis' }).click();
  await expect(page.getByText('Annuler ce devis accepté ? Le stock réservé sera rendu.')).toBeVisible();
  await page.getByRole('button', { name: 'Oui, annuler le devis' }).click();
  await expect(page.getByText('Devis annulé : le stock réservé est rendu.')).toBeVisible();
  await expect(page.getByText('Annulé', { exact: true })).toBeVisible();
  expect(
    (await call(app, page, 'GET', '/catalog')).items.find((i: { id: string }) => i.id === item.id).stock.reservedMilli,
  ).toBe(0);

  // Refused; then its PDF downloaded and read.
  await openQuote(page, second);
  await page.getByRole('button', { name: 'Le client a refusé' }).click();
  await page.getByRole('button', { name: 'Oui, il a refusé' }).click();
  await expect(page.getByText('Devis classé « Refusé ».')).toBeVisible();
  await expect(page.getByText('Refusé', { exact: true })).toBeVisible();
  // The desktop host offers no downloads: the browser build of the same interface does.
  const token = await page.evaluate(() => localStorage.getItem('pelmar.session'));
  const web = await browser.newContext();
  try {
    await web.addInitScript((t) => localStorage.setItem('pelmar.session', String(t)), token);
    const browserPage = await web.newPage();
    await browserPage.goto(app.origin);
    await openQuote(browserPage, second);
    const downloading = browserPage.waitForEvent('download');
    await browserPage.getByRole('button', { name: 'Télécharger le PDF' }).click();
    const download = await downloading;
    expect(download.suggestedFilename()).toBe(`${second.number}.pdf`);
    const folder = mkdtempSync(join(tmpdir(), 'pelmar-pdf-'));
    try {
      const path = join(folder, 'devis.pdf');
      await download.saveAs(path);
      const text = execFileSync('pdftotext', [path, '-'], { encoding: 'utf8' });
      expect(text).toContain(`Devis ${second.number}`);
      expect(text).toContain('Martine Lefèvre');
      expect(text).toContain('59,40 €');
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  } finally {
    await web.close();
  }

  // Corrected: an editable copy opens, and the signed quote is replaced by it.
  await openQuote(page, third);
  await page.getByRole('button', { name: 'Corriger ce devis' }).click();
  await page.getByRole('button', { name: 'Oui, corriger' }).click();
  await expect(page.getByText("Copie prête à corriger. L'ancien devis est classé « Remplacé ».")).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Nouveau devis' })).toBeVisible();
  await expect(page.getByRole('group', { name: 'Ligne 2' }).getByLabel('Désignation')).toHaveValue('Pose de la rampe');
  const replaced = await call(app, page, 'GET', `/quotes/${third.id}`);
  expect(replaced.status).toBe('REMPLACE');
  const copy = await call(app, page, 'GET', `/quotes/${replaced.replacedByQuoteId}`);
  expect(copy.status).toBe('BROUILLON');
  const discard = await fetch(`${app.service.url}/quotes/${copy.id}/discard`, {
    method: 'POST',
    headers: {
      authorization: `Bearer ${await page.evaluate(() => localStorage.getItem('pelmar.session'))}`,
      'content-type': 'application/json',
    },
    body: '{}',
  });
  expect((await discard.json()).error).toBe('CORRECTION');
});

test('an acceptance the service recorded says so, even when the quote cannot be read again', async ({ page, app }) => {
  test.setTimeout(90_000);
  const { client, item } = await ownerWithClientAndStock(app, page);
  const quote = await signedQuote(app, page, client.id, item.id);
  await page.reload();
  await openQuote(page, quote);

  // Once the acceptance reached the service, the quote cannot be read for a while.
  let reads: 'open' | 'cut' = 'open';
  await page.route(`**/quotes/${quote.id}`, (route) =>
    reads === 'cut' ? route.abort('connectionreset') : route.continue(),
  );
  await page.route(`**/quotes/${quote.id}/accept`, async (route) => {
    const response = await route.fetch();
    reads = 'cut';
    await route.fulfill({ response });
  });
  await page.getByRole('button', { name: 'Le client a accepté' }).click();
  await expect(page.getByText('Accord du client enregistré.')).toBeVisible({ timeout: 10_000 });
  await expect(page.getByText('Devis accepté.')).toBeVisible();
  await expect(page.getByText('Stock réservé : Vis inox × 3 pièces.')).toBeVisible();
  expect((await call(app, page, 'GET', `/quotes/${quote.id}`)).status).toBe('ACCEPTE');
});
