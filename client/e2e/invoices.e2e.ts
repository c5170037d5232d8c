// Invoices in Chromium against the real stand-in: a deposit on an accepted quote (its
// percentage read by the euro rule, its issuing once taken back within its 5 seconds), the
// balance that deducts it, and an invoice made from scratch whose client is completed inline
// and whose missing VAT number is added in the settings on the way.
import type { Page } from '@playwright/test';
import { expect, test, type App } from './harness/fixtures';
import { addVatNumber, completeClient, serviceToday, VAT_NUMBER } from './harness/invoicing';
import { ownerReadyToSign, serviceCall as call } from './harness/owner';
import { requestsTo } from './harness/requests';

/** A quote of 1 000,00 € HT (1 200,00 € TTC) asking 30 % at order, signed and accepted on the service. */
async function acceptedQuote(app: App, page: Page, clientId: string): Promise<{ id: string; number: string }> {
  const draft = await call(app, page, 'POST', '/quotes', {
    clientId,
    site: null,
    note: null,
    validityDays: 30,
    depositBp: 3000,
    lines: [
      {
        catalogItemId: null,
        label: 'Rénovation de la salle de bains',
        unit: 'FORFAIT',
        qtyMilli: 1000,
        unitPriceCents: 100_000,
        vatCategory: 'NORMAL',
      },
    ],
    editedAt: new Date().toISOString(),
    baseEditedAt: null,
    localDraftId: crypto.randomUUID(),
  });
  const signed = await call(app, page, 'POST', `/quotes/${draft.id}/sign`, {
    updatedAt: draft.updatedAt,
    totalTtcCents: draft.totalTtcCents,
  });
  await call(app, page, 'POST', `/quotes/${draft.id}/accept`, {});
  return signed;
}

async function openQuote(page: Page, number: string): Promise<void> {
  await page.getByRole('button', { name: 'Mes devis' }).first().click();
  await page.getByRole('row').filter({ hasText: number }).click();
  await expect(page.getByRole('heading', { name: `Devis ${number}` })).toBeVisible();
}

const strip = (page: Page) => page.getByRole('button', { name: /^Annuler \(\d s\)$/ });

test('a deposit is asked on an accepted quote and issued, then the balance deducts it', async ({ page, app }) => {
  test.setTimeout(120_000);
  await ownerReadyToSign(page, app);
  await addVatNumber(app, page);
  const client = await completeClient(app, page);
  const quote = await acceptedQuote(app, page, client.id);
  await page.reload();
  await openQuote(page, quote.number);

  // The deposit: "12,5" % of 1 200,00 € previewed, "100,01" refused.
  await page.getByRole('button', { name: "Demander l'acompte de 30 %" }).click();
  await expect(page.getByRole('heading', { name: `Acompte sur le devis ${quote.number}` })).toBeVisible();
  await expect(page.getByText('Total du devis : 1 200,00 € TTC · Déjà demandé : 0,00 €')).toBeVisible();
  await page.getByText('Un autre pourcentage', { exact: true }).click();
  await page.getByRole('textbox', { name: 'Pourcentage' }).fill('100,01');
  await page.getByRole('button', { name: 'Voir et émettre' }).click();
  await expect(page.getByText('Indiquez un pourcentage entre 0 et 100.')).toBeVisible();
  await page.getByRole('textbox', { name: 'Pourcentage' }).fill('12,5');
  await expect(page.getByText('Acompte demandé : 150,00 € TTC', { exact: true })).toBeVisible();
  await page.getByRole('button', { name: 'Voir et émettre' }).click();
  await expect(page.getByRole('heading', { name: "Vérifier avant d'émettre" })).toBeVisible();
  await expect(page.getByRole('heading', { name: "Facture d'acompte" })).toBeVisible();
  const deposit = (await call(app, page, 'GET', '/invoices')).invoices[0];
  expect(deposit).toMatchObject({ kind: 'ACOMPTE', status: 'BROUILLON', totalTtcCents: 15_000 });

  // Back in the deposit editor, the stored value reads as typed.
  await page.getByRole('button', { name: "Modifier l'acompte" }).click();
  await expect(page.getByRole('textbox', { name: 'Pourcentage' })).toHaveValue('12,5');
  await page.getByRole('button', { name: 'Voir et émettre' }).click();

  // Issued, taken back within its 5 seconds: still a draft, no number taken, even once they are over.
  await page.clock.install();
  const issues = requestsTo(page, 'POST', /^\/invoices\/[^/]+\/issue$/);
  await page.getByRole('button', { name: "Émettre la facture d'acompte" }).click();
  await expect(page.getByText('Émission programmée')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Émission en cours…' })).toBeDisabled();
  await strip(page).click();
  await expect(page.getByText("Annulé : rien n'a été enregistré.")).toBeVisible();
  await page.clock.runFor(5_500);
  expect(issues).toEqual([]);
  expect(await call(app, page, 'GET', `/invoices/${deposit.id}`)).toMatchObject({ status: 'BROUILLON', number: null });

  // Issued for good.
  await page.getByRole('button', { name: "Émettre la facture d'acompte" }).click();
  await expect(page.getByText(/^Facture F-\d{4}-0001 émise\.$/)).toBeVisible({ timeout: 10_000 });
  const issuedDeposit = await call(app, page, 'GET', `/invoices/${deposit.id}`);
  expect(issuedDeposit).toMatchObject({ status: 'EMISE', state: 'A_PAYER' });

  // The balance deducts it: what is left to pay is 1 200,00 € less 150,00 €.
  await openQuote(page, quote.number);
  await page.getByRole('button', { name: 'Facturer le solde' }).click();
  await expect(page.getByRole('heading', { name: 'Facture en brouillon' })).toBeVisible();
  await expect(page.getByText(`D'après le devis ${quote.number}.`)).toBeVisible();
  await page.getByRole('button', { name: 'Voir et émettre' }).click();
  await expect(page.getByRole('heading', { name: 'Facture de solde' })).toBeVisible();
  const deductions = page.getByRole('region', { name: 'Acomptes déduits' });
  await expect(deductions).toContainText('Total des travaux');
  await expect(deductions).toContainText(`Acompte ${issuedDeposit.number} du `);
  await expect(deductions).toContainText('TTC -150,00 €');
  await expect(page.getByText('Reste à payer TTC')).toBeVisible();
  await expect(page.getByText('1 050,00 €', { exact: true })).toBeVisible();
  await page.getByRole('button', { name: 'Émettre la facture' }).click();
  await expect(page.getByText(/^Facture F-\d{4}-0002 émise\.$/)).toBeVisible({ timeout: 10_000 });

  // The list tells each of them.
  await page.getByRole('button', { name: 'Mes factures' }).first().click();
  await expect(
    page.getByRole('row').filter({ hasText: `Acompte ${issuedDeposit.number} · Martine Lefèvre` }),
  ).toContainText('150,00 € TTC');
  await expect(page.getByRole('row').filter({ hasText: /Solde F-\d{4}-0002 · Martine Lefèvre/ })).toContainText(
    '1 050,00 € TTC',
  );
});

test('a new invoice has its client completed inline and its VAT number added on the way, then is issued', async ({
  page,
  app,
}) => {
  test.setTimeout(120_000);
  // The service's clock is two days ahead of the device: the date of the work is the service's today.
  await app.service.advanceClock(2 * 24 * 3600 * 1000);
  await ownerReadyToSign(page, app);
  await call(app, page, 'POST', '/clients', { name: 'Bâti Nord' });

  await page.getByRole('button', { name: 'Mes factures' }).first().click();
  await expect(page.getByText("Aucune facture pour l'instant.", { exact: false })).toBeVisible();
  await page.getByRole('button', { name: 'Nouvelle facture' }).click();
  await expect(page.getByRole('heading', { name: 'Facture en brouillon' })).toBeVisible();
  const draft = (await call(app, page, 'GET', '/invoices')).invoices[0];
  const created = await call(app, page, 'GET', `/invoices/${draft.id}`);
  expect(created.operationDate).toBe(await serviceToday(app, page));
  expect(created.paymentDays).toBe(30);

  // The client lacks its address and kind: completed in the editor, the warning goes.
  await page.getByLabel('Client', { exact: true }).selectOption({ label: 'Bâti Nord' });
  await expect(page.getByText('Particulier ou professionnel : à préciser')).toBeVisible();
  await expect(page.getByText('Pour émettre la facture, la fiche du client doit avoir son adresse')).toBeVisible();
  await page.getByRole('button', { name: 'Compléter la fiche du client' }).click();
  await page.getByLabel('Adresse (facultatif)').fill('4 place du Marché');
  await page.getByLabel('Code postal').fill('59000');
  await page.getByLabel('Ville').fill('Lille');
  await page
    .getByRole('radiogroup', { name: 'Particulier ou professionnel' })
    .getByText('Particulier', { exact: true })
    .click();
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Particulier', { exact: true })).toBeVisible();
  await expect(page.getByText('Pour émettre la facture, la fiche du client doit avoir son adresse')).toHaveCount(0);

  await page.getByRole('button', { name: '+ Ligne libre' }).click();
  const row = page.getByRole('group', { name: 'Ligne 1' });
  await row.getByLabel('Désignation').fill('Dépannage chaudière');
  await row.getByLabel('Prix HT (€)').fill('180');
  await expect(page.getByText('Brouillon enregistré.')).toBeVisible();
  await page.getByRole('button', { name: 'Voir et émettre' }).click();

  // The missing VAT number blocks issuing; the settings take it and lead back.
  await expect(page.getByRole('heading', { name: "Vérifier avant d'émettre" })).toBeVisible();
  await expect(page.getByText('Votre numéro de TVA doit figurer sur la facture.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Émettre la facture' })).toBeDisabled();
  await page.getByRole('button', { name: 'Ajouter mon numéro de TVA' }).click();
  await page.getByLabel('Numéro de TVA intracommunautaire').fill(VAT_NUMBER);
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByRole('heading', { name: "Vérifier avant d'émettre" })).toBeVisible();
  await expect(page.getByText('Votre numéro de TVA doit figurer sur la facture.')).toHaveCount(0);
  await expect(page.getByText('Bâti Nord')).toBeVisible();
  await expect(page.getByText('Total TTC')).toBeVisible();
  await page.getByRole('button', { name: 'Émettre la facture' }).click();
  await expect(page.getByText(/^Facture F-\d{4}-0001 émise\.$/)).toBeVisible({ timeout: 10_000 });
  expect(await call(app, page, 'GET', `/invoices/${draft.id}`)).toMatchObject({
    status: 'EMISE',
    totalTtcCents: 21_600,
  });
});
