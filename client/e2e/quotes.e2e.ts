// The road of one quote in Chromium against the real stand-in: written with the
// service out of reach, kept across a restart of the page, sent when it returns;
// a newer version from elsewhere becomes a copy instead of lost work.
import type { Page } from '@playwright/test';
import { expect, test, type App } from './harness/fixtures';
import { draftQuoteBody, ownerReadyToSign, serviceCall as call } from './harness/owner';
import { drawSignature } from './harness/signature';

const SAVED = 'Brouillon enregistré.';
const LOCAL = "Enregistré sur l'appareil — sera envoyé au retour du réseau.";

async function writeLine(page: Page, label: string, qty: string, price: string): Promise<void> {
  await page.getByRole('button', { name: '+ Ligne libre' }).click();
  const line = page.getByRole('group', { name: /^Ligne \d+$/ }).last();
  await line.getByLabel('Désignation').fill(label);
  await line.getByLabel('Unité').selectOption({ label: 'heure' });
  await line.getByLabel('Quantité').fill(qty);
  await line.getByLabel('Prix HT (€)').fill(price);
}

async function chooseClient(page: Page, name: string): Promise<void> {
  await page.getByRole('combobox', { name: 'Client' }).fill(name.slice(0, 4));
  await page.getByRole('option', { name }).click();
}

const status = (page: Page, text: string) =>
  page.locator('[data-screen="devis-brouillon"]').getByText(text, { exact: true });

test('a quote written with the service gone is kept on the device, survives a restart and is sent when the service returns', async ({
  page,
  app,
}) => {
  test.setTimeout(120_000);
  await ownerReadyToSign(page, app, 'Inès');
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await expect(page.getByRole('heading', { name: 'Nouveau devis' })).toBeVisible();
  // Saved on the service first, so that the device status below is the one of the line's save.
  await expect(status(page, SAVED)).toBeVisible({ timeout: 15_000 });

  await app.service.stop();
  await writeLine(page, 'Remplacement du ballon', '3', '65');
  await expect(status(page, LOCAL)).toBeVisible({ timeout: 5_000 });

  // The program starts again while the service is still away: the draft is on the device.
  await page.reload();
  await expect(page.getByText(/^Hors connexion — dernières infos du \d\d:\d\d$/)).toBeVisible();
  await page.getByRole('button', { name: 'Mes devis' }).first().click();
  const row = page.getByRole('row').filter({ hasText: 'Brouillon sur cet appareil' });
  await expect(row).toBeVisible();
  await expect(row).toContainText("Enregistré sur l'appareil — sera envoyé au retour du réseau");
  await row.click();
  await expect(page.getByRole('group', { name: 'Ligne 1' }).getByLabel('Désignation')).toHaveValue(
    'Remplacement du ballon',
  );
  await expect(page.getByRole('button', { name: 'Voir et signer' })).toBeDisabled();

  // The service is back: the engine sends the draft by itself (its retry comes within 30 s)
  // and the editor says so without another edit.
  await app.service.start();
  await expect(status(page, SAVED)).toBeVisible({ timeout: 45_000 });
  await page.getByLabel('Note pour le client (facultatif)').fill('Accès par la cour.');
  await expect(status(page, SAVED)).toBeVisible({ timeout: 10_000 });

  const quotes = await call(app, page, 'GET', '/quotes');
  expect(quotes.quotes).toHaveLength(1);
  expect(quotes.quotes[0]).toMatchObject({ status: 'BROUILLON', totalTtcCents: 23_400 });
});

test('an edit made here over a newer version saved elsewhere becomes a copy, and nothing is lost', async ({
  page,
  app,
}) => {
  test.setTimeout(90_000);
  await ownerReadyToSign(page, app);
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await writeLine(page, 'Pose de parquet', '2', '50');
  await expect(status(page, SAVED)).toBeVisible({ timeout: 10_000 });

  // Another device saves the same quote meanwhile.
  const [listed] = (await call(app, page, 'GET', '/quotes')).quotes;
  const record = await call(app, page, 'GET', `/quotes/${listed.id}`);
  const { id, editedAt, lines } = record;
  await call(app, page, 'PUT', `/quotes/${id}`, {
    clientId: null,
    site: 'Chez le client',
    note: null,
    validityDays: 30,
    depositBp: null,
    lines: lines.map((l: Record<string, unknown>) => ({
      catalogItemId: l.catalogItemId,
      label: l.label,
      unit: l.unit,
      qtyMilli: l.qtyMilli,
      unitPriceCents: l.unitPriceCents,
      vatCategory: l.vatCategory,
    })),
    editedAt: new Date().toISOString(),
    baseEditedAt: editedAt,
  });

  await page.getByLabel('Note pour le client (facultatif)').fill('Plinthes comprises.');
  await expect(page.getByText('Copie faite hors ligne — une version plus récente existait')).toBeVisible({
    timeout: 10_000,
  });
  await expect(status(page, SAVED)).toBeVisible();

  const quotes = (await call(app, page, 'GET', '/quotes')).quotes;
  expect(quotes).toHaveLength(2);
  const copy = quotes.find((q: { id: string }) => q.id !== id);
  expect((await call(app, page, 'GET', `/quotes/${copy.id}`)).note).toBe('Plinthes comprises.');
  expect((await call(app, page, 'GET', `/quotes/${id}`)).site).toBe('Chez le client');

  // The next edit goes to the copy, not to the quote it was made from.
  await page.getByLabel('Note pour le client (facultatif)').fill('Plinthes et seuil compris.');
  await expect(status(page, SAVED)).toBeVisible({ timeout: 10_000 });
  await expect
    .poll(async () => (await call(app, page, 'GET', `/quotes/${copy.id}`)).note)
    .toBe('Plinthes et seuil compris.');
  expect((await call(app, page, 'GET', '/quotes')).quotes).toHaveLength(2);
});

test('a draft whose creation answer was lost, then signed elsewhere, becomes a copy and later edits go to it', async ({
  page,
  app,
}) => {
  test.setTimeout(90_000);
  await ownerReadyToSign(page, app);
  await call(app, page, 'POST', '/clients', { name: 'Mme Durand' });
  // First the service is out of reach; then one creation reaches it but its answer is lost.
  let road: 'cut' | 'lose' | 'open' = 'cut';
  await page.route('**/quotes', async (route) => {
    if (route.request().method() !== 'POST' || road === 'open') return route.continue();
    if (road === 'lose') await route.fetch();
    return route.abort('connectionreset');
  });
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await chooseClient(page, 'Mme Durand');
  await writeLine(page, 'Pose de parquet', '2', '50');
  await expect(status(page, LOCAL)).toBeVisible({ timeout: 10_000 });
  road = 'lose';
  await page.getByLabel("Lieu de l'intervention (facultatif)").fill('Escalier B');
  await expect.poll(async () => (await call(app, page, 'GET', '/quotes')).quotes.length, { timeout: 10_000 }).toBe(1);
  await expect(status(page, LOCAL)).toBeVisible();

  // Another device signs the quote the service holds.
  const [listed] = (await call(app, page, 'GET', '/quotes')).quotes;
  const held = await call(app, page, 'GET', `/quotes/${listed.id}`);
  expect(held).toMatchObject({ status: 'BROUILLON', site: 'Escalier B', localDraftId: expect.any(String) });
  await call(app, page, 'POST', `/quotes/${held.id}/sign`, {
    updatedAt: held.updatedAt,
    totalTtcCents: held.totalTtcCents,
  });

  road = 'open';
  await page.getByLabel('Note pour le client (facultatif)').fill('Plinthes comprises.');
  await expect(page.getByText('Ce devis a été signé entre-temps : vos changements sont dans cette copie')).toBeVisible({
    timeout: 10_000,
  });
  await expect(status(page, SAVED)).toBeVisible();
  const quotes = (await call(app, page, 'GET', '/quotes')).quotes;
  expect(quotes).toHaveLength(2);
  const copy = quotes.find((q: { id: string }) => q.id !== held.id);
  expect(await call(app, page, 'GET', `/quotes/${copy.id}`)).toMatchObject({
    status: 'BROUILLON',
    site: 'Escalier B',
    note: 'Plinthes comprises.',
    lines: [expect.objectContaining({ label: 'Pose de parquet' })],
  });
  expect(await call(app, page, 'GET', `/quotes/${held.id}`)).toMatchObject({ status: 'SIGNE', note: null });

  // The next edit updates the copy, and nothing is refused any more.
  await page.getByLabel('Note pour le client (facultatif)').fill('Plinthes et seuil compris.');
  await expect(status(page, SAVED)).toBeVisible({ timeout: 10_000 });
  await expect
    .poll(async () => (await call(app, page, 'GET', `/quotes/${copy.id}`)).note)
    .toBe('Plinthes et seuil compris.');
  expect((await call(app, page, 'GET', '/quotes')).quotes).toHaveLength(2);
});

test('a line pressed while the first save of a new quote comes back is added', async ({ page, app }) => {
  await ownerReadyToSign(page, app);
  // The service's answer to the new quote's first save waits until the press is under way.
  let held = false;
  let release!: () => void;
  const released = new Promise<void>((resolve) => (release = resolve));
  await page.route('**/quotes', async (route) => {
    if (route.request().method() !== 'POST') return route.continue();
    held = true;
    await released;
    return route.continue();
  });
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await expect(status(page, LOCAL)).toBeVisible();
  await expect.poll(() => held).toBe(true);

  const add = page.getByRole('button', { name: '+ Ligne libre' });
  const box = (await add.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  release();
  await expect(status(page, SAVED)).toBeVisible();
  await page.mouse.up();
  await expect(page.getByRole('group', { name: 'Ligne 1' })).toBeVisible();
  await expect(page.getByText("Aucune ligne pour l'instant.")).toBeHidden();
});

test('a control character pasted in the site is refused in the editor instead of by the service', async ({
  page,
  app,
}) => {
  await ownerReadyToSign(page, app);
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await expect(status(page, SAVED)).toBeVisible({ timeout: 10_000 });
  const site = page.getByLabel("Lieu de l'intervention (facultatif)");
  await site.fill('Cour\u000bBât. B');
  await expect(page.getByText('caractère interdit', { exact: true })).toBeVisible();
  await expect(status(page, "À compléter avant d'enregistrer.")).toBeVisible();
  await page.getByRole('button', { name: 'Retour à mes devis' }).click();
  await expect(page.locator('[data-screen="devis-brouillon"]')).toBeVisible();
  await expect(page.getByText('Complétez ou retirez les lignes signalées.')).toBeHidden();

  await site.fill('Cour, Bât. B');
  await expect(status(page, SAVED)).toBeVisible({ timeout: 10_000 });
  const [listed] = (await call(app, page, 'GET', '/quotes')).quotes;
  expect((await call(app, page, 'GET', `/quotes/${listed.id}`)).site).toBe('Cour, Bât. B');
});

async function draftForClient(page: Page, app: App, deposit?: string): Promise<void> {
  await call(app, page, 'POST', '/clients', { name: 'Mme Durand' });
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await chooseClient(page, 'Mme Durand');
  await writeLine(page, 'Pose de carrelage', '8', '45');
  if (deposit) await page.getByLabel('Acompte').selectOption({ label: deposit });
  await expect(status(page, SAVED)).toBeVisible({ timeout: 10_000 });
  await page.getByRole('button', { name: 'Voir et signer' }).click();
  await expect(page.getByRole('heading', { name: 'Vérifier avant de signer' })).toBeVisible();
}

test('a missing signature sends the owner to that step and back, then signing numbers the quote', async ({
  page,
  app,
}) => {
  test.setTimeout(90_000);
  await ownerReadyToSign(page, app, 'Camille', { signature: false });
  await draftForClient(page, app);
  const sign = page.getByRole('button', { name: 'Signer et tamponner' });
  await expect(page.getByText("Enregistrez d'abord votre signature.")).toBeVisible();
  await expect(sign).toBeDisabled();

  await page.getByRole('button', { name: 'Enregistrer ma signature' }).click();
  await drawSignature(page);
  await page.getByRole('button', { name: 'Enregistrer ma signature' }).click();

  await expect(page.getByRole('heading', { name: 'Vérifier avant de signer' })).toBeVisible({ timeout: 15_000 });
  await expect(page.getByText("Enregistrez d'abord votre signature.")).toBeHidden();
  await expect(page.getByRole('img', { name: 'Votre signature' })).toBeVisible();
  await expect(page.getByText('Acompte à la commande')).toBeHidden();
  await sign.click();
  await expect(page.getByText(/^Devis D-\d{4}-0001 signé et tamponné\.$/)).toBeVisible();
  const [signed] = (await call(app, page, 'GET', '/quotes')).quotes;
  expect(signed).toMatchObject({ status: 'SIGNE', displayState: 'EN_ATTENTE', totalTtcCents: 43_200 });
});

test('a business without VAT sees no rate on its quote, completes its identity from the check, and signs', async ({
  page,
  app,
}) => {
  test.setTimeout(90_000);
  await ownerReadyToSign(page, app, 'Camille', { chargesVat: 'NO', withoutSiret: true });
  await call(app, page, 'POST', '/clients', { name: 'Mme Durand' });
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await chooseClient(page, 'Mme Durand');
  await writeLine(page, 'Débouchage', '2', '45');
  await expect(page.getByRole('group', { name: 'Ligne 1' }).getByLabel('TVA')).toHaveCount(0);
  await expect(page.getByText('TVA non applicable, article 293 B du CGI.')).toBeVisible();
  await expect(status(page, SAVED)).toBeVisible({ timeout: 10_000 });
  await page.getByRole('button', { name: 'Voir et signer' }).click();

  const check = page.locator('[data-screen="devis-apercu"]');
  await expect(check.getByText("Complétez d'abord les informations de votre entreprise.")).toBeVisible();
  await expect(check.getByText('2 heures × 45,00 € HT', { exact: true })).toBeVisible();
  await expect(check.getByText('TVA non applicable, article 293 B du CGI.')).toBeVisible();
  await expect(check).not.toContainText(/TVA \d/);
  const sign = page.getByRole('button', { name: 'Signer et tamponner' });
  await expect(sign).toBeDisabled();

  // The repair opens the identity step alone and comes back to the check.
  await page.getByRole('button', { name: 'Compléter mon entreprise' }).click();
  await page.getByLabel('Numéro SIRET (14 chiffres)').fill('75192837400014');
  await page.getByRole('button', { name: 'Rechercher', exact: true }).click();
  await page.getByRole('button', { name: "C'est bien mon entreprise" }).click();
  await expect(page.getByRole('heading', { name: 'Vérifier avant de signer' })).toBeVisible({ timeout: 15_000 });
  await expect(page.getByText("Complétez d'abord les informations de votre entreprise.")).toBeHidden();
  await sign.click();
  await expect(page.getByText(/^Devis D-\d{4}-0001 signé et tamponné\.$/)).toBeVisible();
  const signedView = page.locator('[data-screen="devis-signe"]');
  await expect(signedView.getByText('TVA non applicable, article 293 B du CGI.')).toBeVisible();
  await expect(signedView).not.toContainText(/TVA \d/);
  const [signed] = (await call(app, page, 'GET', '/quotes')).quotes;
  const record = await call(app, page, 'GET', `/quotes/${signed.id}`);
  expect(record).toMatchObject({ chargesVat: false, totalTtcCents: 9_000, byRate: [] });
  expect(record.lines.map((l: { vatBp: number | null }) => l.vatBp)).toEqual([null]);
});

test('a building firm without its insurance gives it from the check, then signs', async ({ page, app }) => {
  test.setTimeout(90_000);
  await ownerReadyToSign(page, app, 'Camille', { insured: false });
  await draftForClient(page, app);
  const missing = page.getByText(
    "Indiquez d'abord votre assurance professionnelle : votre métier doit la faire figurer sur ses devis.",
  );
  await expect(missing).toBeVisible();
  await page.getByRole('button', { name: 'Indiquer mon assurance' }).click();
  await expect(page.getByRole('heading', { name: 'Réglages des devis' })).toBeVisible();
  await page.getByLabel('Assureur').fill('Mutuelle du Bâtiment');
  await page.getByLabel('Zone couverte').fill('France métropolitaine');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByRole('heading', { name: 'Vérifier avant de signer' })).toBeVisible();
  await expect(missing).toBeHidden();
  await page.getByRole('button', { name: 'Signer et tamponner' }).click();
  await expect(page.getByText(/^Devis D-\d{4}-0001 signé et tamponné\.$/)).toBeVisible();
});

test('signing a quote changed since the preview is refused and the preview shows the new version', async ({
  page,
  app,
}) => {
  test.setTimeout(90_000);
  await ownerReadyToSign(page, app);
  await draftForClient(page, app, '30 %');
  await expect(page.getByText('Lieu : Escalier B')).toBeHidden();
  // 30 % of 432,00 € TTC, as the service computed it.
  const deposit = page.locator('.quote-preview__deposit');
  await expect(deposit).toHaveText(/^Acompte à la commande \(30\s%\)\s*129,60\s€$/);

  // Another window changes the quote meanwhile.
  const [listed] = (await call(app, page, 'GET', '/quotes')).quotes;
  const record = await call(app, page, 'GET', `/quotes/${listed.id}`);
  await call(app, page, 'PUT', `/quotes/${record.id}`, {
    clientId: record.client.id,
    site: 'Escalier B',
    note: null,
    validityDays: record.validityDays,
    depositBp: null,
    lines: record.lines.map(
      ({ catalogItemId, label, unit, qtyMilli, unitPriceCents, vatCategory }: Record<string, unknown>) => ({
        catalogItemId,
        label,
        unit,
        qtyMilli,
        unitPriceCents,
        vatCategory,
      }),
    ),
    editedAt: new Date().toISOString(),
    baseEditedAt: record.editedAt,
  });

  await page.getByRole('button', { name: 'Signer et tamponner' }).click();
  await expect(
    page.getByText(
      "Le devis a changé depuis cet aperçu (modification ou nouveau taux). Relisez-le avant de signer : rien n'a été signé.",
    ),
  ).toBeVisible();
  await expect(page.getByText('Lieu : Escalier B')).toBeVisible();
  await expect(deposit).toBeHidden();
  expect((await call(app, page, 'GET', '/quotes')).quotes[0].status).toBe('BROUILLON');
});

test('deleting a draft right after an edit discards the quote on the service and nothing comes back', async ({
  page,
  app,
}) => {
  // The page's clock, so that the quiet time of a waiting save can be run out at once below.
  await page.clock.install();
  await ownerReadyToSign(page, app);
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await writeLine(page, 'Dépannage', '1', '90');
  // Deleted before the 800 ms of quiet are over: the waiting save must not bring the draft back.
  await page.getByRole('button', { name: 'Supprimer ce brouillon' }).click();
  await page.getByRole('button', { name: 'Oui, supprimer' }).click();
  await expect(page.getByText('Brouillon supprimé.')).toBeVisible();
  await expect(page.locator('[data-screen="devis"]')).toBeVisible();
  await page.clock.runFor(1_500);
  await expect(page.getByText("Aucun devis pour l'instant. Votre premier devis prend deux minutes.")).toBeVisible();
  expect((await call(app, page, 'GET', '/quotes')).quotes).toEqual([]);
});

test('a new quote left empty leaves no draft, on the device or the service; one with a line stays', async ({
  page,
  app,
}) => {
  await ownerReadyToSign(page, app);
  await page.getByRole('button', { name: 'Mes devis', exact: true }).click();
  // Once by its back button, once by the sidebar, after its first save reached the service.
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await expect(page.getByRole('heading', { name: 'Nouveau devis', level: 1 })).toBeVisible();
  await page.getByRole('button', { name: 'Retour à mes devis' }).click();
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await expect(page.getByText('Brouillon enregistré.')).toBeVisible();
  await expect.poll(async () => (await call(app, page, 'GET', '/quotes')).quotes.length).toBe(1);
  await page.getByRole('button', { name: 'Mes devis', exact: true }).click();
  await expect(page.getByText("Aucun devis pour l'instant. Votre premier devis prend deux minutes.")).toBeVisible();
  await expect.poll(async () => (await call(app, page, 'GET', '/quotes')).quotes.length).toBe(0);
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await writeLine(page, 'Dépannage', '1', '90');
  await page.getByRole('button', { name: 'Retour à mes devis' }).click();
  await expect(page.getByRole('row')).toHaveCount(1);
  await expect(page.getByRole('row')).toContainText('Brouillon · Sans client');
});

test('a refused "Voir et signer" says why beside the button, and points at the lines at fault', async ({
  page,
  app,
}) => {
  await ownerReadyToSign(page, app);
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await page.getByRole('button', { name: '+ Ligne libre' }).click();
  const line = page.getByRole('group', { name: 'Ligne 1' });
  await expect(line.getByText('Donnez une désignation.')).toHaveCount(0);
  const sign = page.getByRole('button', { name: 'Voir et signer' });
  await sign.click();
  const refusal = page.getByText('Complétez ou retirez les lignes signalées.');
  await expect(refusal).toBeVisible();
  await expect(line.getByText('Donnez une désignation.')).toBeVisible();
  const [said, button] = [await refusal.boundingBox(), await sign.boundingBox()];
  expect(button!.y - (said!.y + said!.height)).toBeGreaterThanOrEqual(0);
  expect(button!.y - (said!.y + said!.height)).toBeLessThan(48);
});

test('a five-line quote written from the keyboard alone, its client found by three letters, fits one screen', async ({
  page,
  app,
}) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await ownerReadyToSign(page, app);
  for (const client of [
    { name: 'Durand', city: 'Paris', email: 'durand@example.fr' },
    { name: 'Martin Dupuis', city: 'Lyon', email: 'mdupuis@example.fr' },
  ]) {
    await call(app, page, 'POST', '/clients', client);
  }
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await expect(page.getByRole('heading', { name: 'Nouveau devis', level: 1 })).toBeFocused();
  await page.keyboard.press('Tab');
  const client = page.getByRole('combobox', { name: 'Client' });
  await expect(client).toBeFocused();
  // By the town: "lyo" leaves one client, then "+ Nouveau client".
  await page.keyboard.type('lyo');
  await expect(page.getByRole('option')).toHaveText([/Martin Dupuis/, '+ Nouveau client']);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await expect(client).toHaveValue('Martin Dupuis');

  // On to "+ Ligne libre" (past the site and the catalog), then five lines, Enter adding each next one.
  for (let i = 0; i < 3; i += 1) await page.keyboard.press('Tab');
  await expect(page.getByRole('button', { name: '+ Ligne libre' })).toBeFocused();
  await page.keyboard.press('Enter');
  for (let n = 1; n <= 5; n += 1) {
    await expect(page.getByRole('group', { name: `Ligne ${n}` }).getByLabel('Désignation')).toBeFocused();
    await page.keyboard.type(`Travaux ${n}`);
    await page.keyboard.press('Tab');
    await page.keyboard.type(String(n));
    await page.keyboard.press('Tab'); // unit
    await page.keyboard.press('Tab');
    await page.keyboard.type('50');
    await page.keyboard.press('Tab'); // VAT, the row's last field
    if (n < 5) await page.keyboard.press('Enter');
  }
  await expect(page.getByRole('group', { name: /^Ligne \d+$/ })).toHaveCount(5);
  // 1 + 2 + 3 + 4 + 5 = 15 lump sums at 50 € HT, 20 % VAT.
  await expect(page.getByRole('region', { name: 'Totaux' })).toContainText('Total TTC900,00 €');
  await expect
    .poll(async () => (await call(app, page, 'GET', '/quotes')).quotes)
    .toEqual([expect.objectContaining({ clientName: 'Martin Dupuis', totalTtcCents: 90_000 })]);
  // The whole quote on one screen: from its title to its buttons, with nothing scrolled.
  await page.evaluate(() => {
    for (const box of [document.scrollingElement, ...document.querySelectorAll('*')]) if (box) box.scrollTop = 0;
  });
  await expect(page.getByRole('heading', { name: 'Nouveau devis', level: 1 })).toBeInViewport({ ratio: 1 });
  for (const name of ['Voir et signer', 'Retour à mes devis', 'Supprimer ce brouillon']) {
    await expect(page.getByRole('button', { name })).toBeInViewport({ ratio: 1 });
  }
});

test('the quotes list shows date, client, amount and state, searched and filtered', async ({ page, app }) => {
  await ownerReadyToSign(page, app);
  for (const name of ['Durand', 'Martin Dupuis']) {
    const client = await call(app, page, 'POST', '/clients', { name });
    await call(app, page, 'POST', '/quotes', draftQuoteBody(client.id, { unit: 'FORFAIT', unitPriceCents: 10_000 }));
  }
  await page.getByRole('button', { name: 'Mes devis', exact: true }).click();
  await expect(page.getByRole('row')).toHaveCount(2);
  await expect(page.getByRole('row').first()).toContainText(/\d\d\/\d\d\/\d{4} · 120,00 € TTC/);
  await page.getByLabel('Rechercher un devis').fill('dupuis');
  await expect(page.getByRole('row')).toHaveCount(1);
  await expect(page.getByRole('row')).toContainText('Brouillon · Martin Dupuis');
  await page.getByLabel('Rechercher un devis').fill('');
  await page.getByLabel('État').selectOption({ label: 'Accepté' });
  await expect(page.getByText('Aucun devis ne correspond.')).toBeVisible();
  await page.getByLabel('État').selectOption({ label: 'Brouillon' });
  await expect(page.getByRole('row')).toHaveCount(2);
});
