// The micro-enterprise's books in Chromium against the real stand-in: a receipt taken back within
// its 5 seconds then added, an entry cancelled; the URSSAF point opening its own period, noted as
// then noted as declared; the urgent VAT point past the higher limit.
import type { Page } from '@playwright/test';
import { expect, test, type App } from './harness/fixtures';
import { ownerReadyToSign, serviceCall as call } from './harness/owner';
import { requestsTo } from './harness/requests';

const strip = (page: Page) => page.getByRole('button', { name: /^Annuler \(\d s\)$/ });

function receipt(receivedOn: string, amountCents: number) {
  return {
    kind: 'RECETTE',
    receivedOn,
    amountCents,
    method: 'ESPECES',
    nature: 'SERVICE',
    clientLabel: null,
    invoiceId: null,
    reference: null,
    vatBp: null,
  };
}

/** A micro-entrepreneur under the VAT franchise, signed up on 21 December 2026 (service and page). */
async function microOwner(page: Page, app: App): Promise<void> {
  await app.service.setClock('2026-12-21T09:00:00.000Z');
  await page.clock.setFixedTime('2026-12-21T09:00:00.000Z');
  await ownerReadyToSign(page, app, 'Camille', { chargesVat: 'NO' });
}

test('a receipt taken back within its 5 seconds is not in the book; one added, then cancelled', async ({
  page,
  app,
}) => {
  await microOwner(page, app);
  await page.getByRole('button', { name: 'Mes chiffres' }).click();
  await expect(page.getByText('Aucune recette en 2026.', { exact: false })).toBeVisible();

  await page.clock.install({ time: '2026-12-21T09:05:00.000Z' });
  const added = requestsTo(page, 'POST', /^\/micro\/receipts$/);
  const addOne = async () => {
    await page.getByRole('button', { name: 'Ajouter une recette sans facture' }).click();
    await page.getByRole('textbox', { name: 'Montant reçu (€)' }).fill('89,9');
    await page.getByRole('textbox', { name: 'Client (facultatif)' }).fill('Mme Martin');
    await page.getByRole('button', { name: 'Ajouter', exact: true }).click();
    await expect(page.getByText('Recette programmée')).toBeVisible();
  };
  await addOne();
  await strip(page).click();
  await expect(page.getByText("Annulé : rien n'a été enregistré.")).toBeVisible();
  // The page's clock past the deadline: a receipt still held would have been sent meanwhile.
  await page.clock.runFor(5_500);
  expect(added).toEqual([]);
  expect((await call(app, page, 'GET', '/micro/receipts')).rows).toEqual([]);

  await addOne();
  await page.clock.runFor(5_500);
  await expect(page.getByText('Recette ajoutée.')).toBeVisible();
  const book = page.getByRole('list', { name: 'Livre des recettes' });
  await expect(book.getByText('21/12/2026 · Mme Martin')).toBeVisible();
  await expect(book.getByText('Recette sans facture · Espèces')).toBeVisible();
  await expect(book.getByText('89,90 €')).toBeVisible();

  await book.getByRole('button', { name: 'Annuler cette écriture' }).click();
  await expect(book.getByRole('button', { name: 'Annuler cette écriture' })).toHaveCount(0);
  await page.clock.runFor(5_500);
  await expect(page.getByText('Écriture annulée.')).toBeVisible();
  await expect(book.getByText('Recette sans facture (annulation) · Espèces')).toBeVisible();
  await expect(book.getByText('-89,90 €')).toBeVisible();
  await expect(page.getByText('Total 2026')).toBeVisible();
});

test('the URSSAF point opens its own period, which is then noted as declared', async ({ page, app }) => {
  await microOwner(page, app);
  await call(app, page, 'POST', '/micro/receipts', receipt('2026-12-10', 120_049));
  // Two weeks into the next quarter: the last one is over and not yet declared.
  await app.service.setClock('2027-01-15T09:00:00.000Z');
  await page.clock.setFixedTime('2027-01-15T09:00:00.000Z');
  await page.reload();

  const point = page.getByRole('region', { name: /^Déclaration URSSAF/ });
  await expect(
    point.getByRole('heading', { name: 'Déclaration URSSAF : 1 200 € à déclarer avant le 31/01/2027' }),
  ).toBeVisible();
  await point.getByRole('button', { name: 'Voir' }).click();
  await expect(page.getByText('4e trimestre 2026', { exact: true })).toBeVisible();
  await expect(page.getByText('Montant exact du livre : 1 200,49 €')).toBeVisible();

  await page.getByRole('button', { name: "J'ai déclaré" }).click();
  await expect(page.getByRole('button', { name: 'Enregistrement…' })).toBeDisabled();
  await expect(page.getByText('Noté comme déclaré le 15/01/2027.')).toBeVisible({ timeout: 10_000 });

  // Declared: the point leaves the home.
  await page.reload();
  await expect(page.getByRole('heading', { name: 'Bonjour Camille' })).toBeVisible();
  await expect(page.getByRole('region', { name: /^Déclaration URSSAF/ })).toHaveCount(0);
});

test('past the higher VAT limit, the urgent point opens the tax step alone', async ({ page, app }) => {
  await microOwner(page, app);
  await call(app, page, 'POST', '/micro/receipts', receipt('2026-12-21', 4_125_001));
  await page.reload();
  const point = page.getByRole('region', { name: "Vous devez facturer la TVA dès aujourd'hui" });
  await expect(point.getByText("Votre chiffre d'affaires a dépassé la limite de la franchise de TVA.")).toBeVisible();
  await point.getByRole('button', { name: 'Passer à « je facture la TVA »' }).click();
  await expect(page.getByRole('heading', { name: 'Vos taux' })).toBeVisible();
});
