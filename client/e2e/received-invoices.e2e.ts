// Received invoices end to end against the real stand-in: the activation on the platform's page
// opened in its own window, two supplier invoices read after "Actualiser", an answer cancelled in
// its five seconds then sent for good, a payment, and a refusal.
import type { Page } from '@playwright/test';
import { ciiXml, deliverToMailbox } from './harness/einvoice';
import { expect, test } from './harness/fixtures';
import { ownerReadyToSign } from './harness/owner';

// The sidebar's entry (the desktop layout shows no back buttons).
const received = (page: Page) => page.getByRole('button', { name: 'Factures reçues', exact: true });
const strip = (page: Page) => page.getByRole('button', { name: /^Annuler \(\d s\)$/ });

test('the owner connects on the platform page, then accepts, pays and refuses supplier invoices', async ({
  page,
  app,
  context,
}) => {
  await ownerReadyToSign(page, app);
  await received(page).click();
  await expect(page.getByRole('heading', { name: 'Factures reçues', level: 1 })).toBeVisible();
  await expect(
    page.getByText('Activez vos factures électroniques pour recevoir ici les factures de vos fournisseurs.'),
  ).toBeVisible();
  await page.getByRole('button', { name: 'Activer mes factures électroniques' }).click();
  await expect(page.getByRole('heading', { name: 'Factures électroniques', level: 1 })).toBeVisible();

  // The platform's page opens in a window of its own, with no way back to the program's.
  const opened = context.waitForEvent('page');
  await page.getByRole('button', { name: 'Activer mes factures électroniques' }).click();
  const platform = await opened;
  await expect(page.getByText("Terminez l'inscription dans la page ouverte, puis revenez ici.")).toBeVisible();
  expect(await platform.evaluate(() => window.opener)).toBeNull();
  await platform.getByRole('button', { name: 'Confirmer' }).click();
  await expect(platform.getByText("C'est fait", { exact: false })).toBeVisible();
  await platform.close();
  await received(page).click();
  await expect(page.getByText("Aucune facture reçue pour l'instant.")).toBeVisible();
  await page.getByRole('button', { name: 'Réglages des factures électroniques' }).click();
  await expect(page.getByText('Actif : vos factures fournisseurs arrivent ici')).toBeVisible();
  await received(page).click();

  await deliverToMailbox(app, page, ciiXml({ number: 'MR-101', seller: 'Matériaux Roux', ttc: '120.00' }));
  await deliverToMailbox(app, page, ciiXml({ number: 'EL-7', seller: 'Élec Sud', ttc: '360.00' }));
  await page.getByRole('button', { name: 'Actualiser' }).click();
  await expect(page.getByText('Lecture demandée : les nouvelles factures arrivent dans un instant.')).toBeVisible();
  await expect(page.getByRole('heading', { name: 'À regarder (2)' })).toBeVisible();

  // Accepted, cancelled within the five seconds, then accepted for good.
  await page.getByRole('button', { name: /Matériaux Roux/ }).click();
  await expect(page.getByRole('heading', { name: 'Facture MR-101', level: 1 })).toBeVisible();
  await expect(page.getByRole('region', { name: 'La facture' })).toBeVisible();
  await page.getByRole('button', { name: "C'est bon" }).click();
  await expect(page.getByText('Validation envoyée dans 5 secondes')).toBeVisible();
  await expect(page.getByText('Envoi dans quelques secondes…')).toBeVisible();
  await strip(page).click();
  await expect(page.getByText("Annulé : rien n'est parti.")).toBeVisible();
  await page.getByRole('button', { name: "C'est bon" }).click();
  await expect(page.getByText('Envoyé.')).toBeVisible({ timeout: 15_000 });
  await expect(page.getByText('Validée', { exact: true })).toBeVisible({ timeout: 10_000 });

  // Now only the payment is offered; its date cannot be in the future.
  await expect(page.getByRole('button', { name: 'Refuser' })).toHaveCount(0);
  await page.getByRole('button', { name: "Je l'ai payée" }).click();
  await page.getByRole('button', { name: "Je l'ai payée" }).click();
  await expect(page.getByText('Paiement envoyé dans 5 secondes')).toBeVisible();
  await expect(page.getByText('Payée', { exact: true })).toBeVisible({ timeout: 15_000 });
  await expect(page.getByRole('button', { name: "Je l'ai payée" })).toHaveCount(0);

  // The other one is refused with a reason and a word for the supplier.
  await received(page).click();
  await page.getByRole('button', { name: /Élec Sud/ }).click();
  await page.getByRole('button', { name: 'Refuser' }).click();
  const refuse = page.getByRole('button', { name: 'Refuser la facture' });
  await expect(refuse).toBeDisabled();
  await page.getByText("Je n'ai rien commandé").click();
  await page.getByLabel('Un mot pour le fournisseur (facultatif)').fill('  Pas chez nous  ');
  await refuse.click();
  await expect(page.getByText('Refus envoyé dans 5 secondes')).toBeVisible();
  await expect(page.getByText('Refusée', { exact: true })).toBeVisible({ timeout: 15_000 });
  await received(page).click();
  await expect(page.getByRole('heading', { name: 'À regarder (0)' })).toBeVisible();
});
