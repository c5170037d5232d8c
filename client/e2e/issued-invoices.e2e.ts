// Issued invoices in Chromium against the real stand-in: paid in parts (a payment taken back
// within its 5 seconds, one recorded then cancelled), taken back by a credit note, corrected
// with its payment carried over, sent by an approved e-mail (once cancelled), flagged late with
// its first reminder ready, its reminders stopped, and the home leading to a client whose
// missing address holds a reminder.
import type { Page } from '@playwright/test';
import { audit, type Found } from './harness/axe';
import { browserBuildPage } from './harness/browserBuild';
import { expect, test, type App } from './harness/fixtures';
import { addVatNumber, completeClient, serviceToday } from './harness/invoicing';
import { ownerReadyToSign, serviceCall as call } from './harness/owner';
import { requestsTo } from './harness/requests';

const CLIENT_EMAIL = 'paul.garnier@example.fr';
const DAY = 24 * 3600 * 1000;

type Line = { label: string; unit: string; qtyMilli: number; unitPriceCents: number; nature: 'BIEN' | 'SERVICE' };
type Issued = { id: string; number: string };

/** An invoice of the client issued on the service today, payable in 30 days unless told. */
async function issuedInvoice(app: App, page: Page, clientId: string, lines: Line[], paymentDays = 30): Promise<Issued> {
  const draft = await call(app, page, 'POST', '/invoices', {
    clientId,
    site: null,
    operationDate: await serviceToday(app, page),
    purchaseOrder: null,
    paymentDays,
    note: null,
    lines: lines.map((l) => ({ catalogItemId: null, vatCategory: 'NORMAL', ...l })),
  });
  return call(app, page, 'POST', `/invoices/${draft.id}/issue`, {
    updatedAt: draft.updatedAt,
    totalTtcCents: draft.totalTtcCents,
  });
}

/** An hour of work: 75,00 € HT, 90,00 € TTC. */
const HOUR: Line = {
  label: 'Dépannage chaudière',
  unit: 'HEURE',
  qtyMilli: 1000,
  unitPriceCents: 7500,
  nature: 'SERVICE',
};

async function openInvoice(page: Page, invoice: Issued): Promise<void> {
  await page.getByRole('button', { name: 'Mes factures' }).first().click();
  await page.getByRole('row').filter({ hasText: invoice.number }).click();
  await expect(page.getByRole('heading', { name: new RegExp(` ${invoice.number}$`) })).toBeVisible();
}

const strip = (page: Page) => page.getByRole('button', { name: /^Annuler \(\d s\)$/ });
const dayMonth = (date: string) => `${date.slice(8, 10)}/${date.slice(5, 7)}`;
const frenchDate = (date: string) => `${dayMonth(date)}/${date.slice(0, 4)}`;

test('an issued invoice is paid in parts, a wrong payment undone, then paid in full', async ({
  page,
  app,
  browser,
}) => {
  test.setTimeout(120_000);
  // The service's clock is two days ahead of the device: a payment's day is the service's today.
  await app.service.advanceClock(2 * DAY);
  await ownerReadyToSign(page, app);
  await addVatNumber(app, page);
  const client = await completeClient(app, page);
  const invoice = await issuedInvoice(app, page, client.id, [HOUR]);
  const today = await serviceToday(app, page);
  await page.reload();
  await openInvoice(page, invoice);
  await expect(page.getByText('Reste à payer : 90,00 €')).toBeVisible();
  await expect(page.getByText('Pas encore envoyée au client.')).toBeVisible();

  // A partial payment, taken back within its 5 seconds: nothing recorded, even once they are over.
  await page.getByRole('button', { name: 'Le client a payé' }).click();
  await expect(page.getByRole('heading', { name: `Le client a payé ${invoice.number}` })).toBeVisible();
  await expect(page.getByLabel('Date du paiement')).toHaveValue(today);
  await expect(page.getByLabel('Moyen de paiement')).toHaveValue('VIREMENT');
  await expect(page.getByLabel('Montant reçu (€)')).toHaveValue('90');
  await page.getByLabel('Montant reçu (€)').fill('0');
  await page.getByRole('button', { name: 'Enregistrer le paiement' }).click();
  await expect(page.getByText('Écrivez le montant reçu en euros, par exemple 120 ou 89,90.')).toBeVisible();
  await page.getByLabel('Montant reçu (€)').fill('40');
  await page.clock.install();
  const payments = requestsTo(page, 'POST', /^\/invoices\/[^/]+\/payments$/);
  await page.getByRole('button', { name: 'Enregistrer le paiement' }).click();
  await expect(page.getByText('Paiement programmé')).toBeVisible();
  await expect(page.getByText("Paiement en cours d'enregistrement…")).toBeVisible();
  await expect(page.getByRole('button', { name: 'Le client a payé' })).toHaveCount(0);
  await strip(page).click();
  await expect(page.getByText("Annulé : rien n'a été enregistré.")).toBeVisible();
  await page.clock.runFor(5_500);
  expect(payments).toEqual([]);
  expect((await call(app, page, 'GET', `/invoices/${invoice.id}`)).payments).toEqual([]);

  // Recorded for good, then cancelled: the line stays, struck.
  await page.getByRole('button', { name: 'Le client a payé' }).click();
  await page.getByLabel('Montant reçu (€)').fill('40');
  await page.getByRole('button', { name: 'Enregistrer le paiement' }).click();
  await expect(page.getByText('Paiement enregistré.')).toBeVisible({ timeout: 10_000 });
  const line = `Payé le ${frenchDate(today)} · Virement · 40,00 €`;
  await expect(page.getByText(line)).toBeVisible();
  await expect(page.getByText('Reste à payer : 50,00 €')).toBeVisible();
  await page.getByRole('button', { name: 'Annuler ce paiement' }).click();
  await expect(
    page.getByText("Annuler ce paiement ? Une ligne d'annulation s'ajoute ; rien n'est effacé."),
  ).toBeVisible();
  await page.getByRole('button', { name: 'Oui, annuler ce paiement' }).click();
  await expect(page.getByText("Paiement annulé : une ligne d'annulation a été ajoutée.")).toBeVisible();
  await expect(page.locator('s', { hasText: line })).toBeVisible();
  await expect(page.getByText('Paiement annulé.', { exact: true })).toBeVisible();
  await expect(page.getByText('Reste à payer : 90,00 €')).toBeVisible();

  // Paid in full.
  await page.getByRole('button', { name: 'Le client a payé' }).click();
  await expect(page.getByLabel('Montant reçu (€)')).toHaveValue('90');
  await page.getByLabel('Moyen de paiement').selectOption({ label: 'Chèque' });
  await page.getByRole('button', { name: 'Enregistrer le paiement' }).click();
  await expect(page.getByText(`Payée le ${dayMonth(today)}`)).toBeVisible({ timeout: 10_000 });
  await expect(page.getByText(`Payé le ${frenchDate(today)} · Chèque · 90,00 €`)).toBeVisible();
  await expect(page.getByRole('button', { name: 'Le client a payé' })).toHaveCount(0);
  expect(await call(app, page, 'GET', `/invoices/${invoice.id}`)).toMatchObject({ state: 'PAYEE', balanceCents: 0 });

  // Its PDF is saved under its number.
  const web = await browserBuildPage(app, page, browser);
  try {
    await openInvoice(web.page, invoice);
    const downloading = web.page.waitForEvent('download');
    await web.page.getByRole('button', { name: 'Télécharger le PDF' }).click();
    expect((await downloading).suggestedFilename()).toBe(`${invoice.number}.pdf`);
  } finally {
    await web.context.close();
  }
});

test('an invoice is taken back in part by a credit note, another corrected with its payment carried over', async ({
  page,
  app,
}) => {
  test.setTimeout(120_000);
  await ownerReadyToSign(page, app);
  await addVatNumber(app, page);
  const client = await completeClient(app, page);
  const radiators: Line = { label: 'Radiateur', unit: 'PIECE', qtyMilli: 2000, unitPriceCents: 5000, nature: 'BIEN' };
  const first = await issuedInvoice(app, page, client.id, [radiators, HOUR]);
  const second = await issuedInvoice(app, page, client.id, [HOUR]);
  await call(app, page, 'POST', `/invoices/${second.id}/payments`, {
    paidOn: await serviceToday(app, page),
    method: 'VIREMENT',
    amountCents: 2000,
  });
  await page.reload();

  // "3" where 2 are left is refused before anything is sent; "1" is taken back.
  await openInvoice(page, first);
  await page.getByRole('button', { name: 'Faire un avoir' }).click();
  await expect(page.getByRole('heading', { name: `Faire un avoir sur ${first.number}` })).toBeVisible();
  await page.getByText('Certaines lignes', { exact: true }).click();
  const block = page.getByRole('group', { name: 'Radiateur' });
  await expect(block).toContainText('Reste à reprendre : 2 pièces');
  const found: Found[] = [];
  await audit(page, 'facture-avoir', found);
  const credits = requestsTo(page, 'POST', /^\/invoices\/[^/]+\/credit-notes$/);
  await block.getByLabel('Quantité à reprendre').fill('3');
  await page.getByRole('button', { name: "Émettre l'avoir" }).click();
  await expect(page.getByText('Pour « Radiateur », il reste au plus 2 pièces à reprendre.')).toBeVisible();
  await block.getByLabel('Quantité à reprendre').fill('1');
  await page.getByLabel("Motif (facultatif, imprimé sur l'avoir)").fill('Un radiateur rendu');
  await page.getByRole('button', { name: "Émettre l'avoir" }).click();
  await expect(page.getByText('Avoir programmé')).toBeVisible();
  await expect(page.getByText("Avoir en cours d'émission…")).toBeVisible();
  await expect(page.getByText(/^Avoir A-\d{4}-0001 émis\.$/)).toBeVisible({ timeout: 10_000 });
  expect(credits).toHaveLength(1);
  await expect(page.getByRole('heading', { name: /^Avoir A-\d{4}-0001$/ })).toBeVisible();
  await expect(page.getByText('Motif : Un radiateur rendu')).toBeVisible();
  await page.getByRole('button', { name: `Se rapporte à la facture ${first.number}` }).click();
  await expect(
    page.getByRole('button', { name: /^Avoir A-\d{4}-0001 du \d{2}\/\d{2}\/\d{4} · -60,00 €$/ }),
  ).toBeVisible();
  await expect(page.getByText('Reste à payer : 150,00 €')).toBeVisible();
  await audit(page, 'facture-emise', found);
  expect(found).toEqual([]);

  // Another radiator asked back on a form opened before everything was taken back elsewhere: at
  // the deadline the service refuses it, the owner is told, and the invoice shows as it stands.
  await page.getByRole('button', { name: 'Faire un avoir' }).click();
  await page.getByText('Certaines lignes', { exact: true }).click();
  await block.getByLabel('Quantité à reprendre').fill('1');
  await call(app, page, 'POST', `/invoices/${first.id}/credit-notes`, { mode: 'TOUT', reason: null });
  await page.getByRole('button', { name: "Émettre l'avoir" }).click();
  await expect(page.getByText("Avoir en cours d'émission…")).toBeVisible();
  await expect(
    page
      .getByText('Quantité trop grande : on ne peut pas reprendre plus que ce qui reste sur la facture.')
      .or(page.getByText('Tout est déjà repris par des avoirs sur cette facture.')),
  ).toBeVisible({ timeout: 10_000 });
  await expect(page.getByText(/^Annulée par l'avoir A-\d{4}-0002$/)).toBeVisible();
  await expect(page.getByRole('button', { name: 'Faire un avoir' })).toHaveCount(0);

  // Corrected: the copy opens in the editor; once issued, the payment is on it.
  await openInvoice(page, second);
  await page.getByRole('button', { name: 'Corriger cette facture' }).click();
  await expect(
    page.getByText(`Pelmar va émettre un avoir qui annule ${second.number},`, { exact: false }),
  ).toBeVisible();
  await page.getByRole('button', { name: 'Oui, corriger' }).click();
  await expect(page.getByText('Correction programmée')).toBeVisible();
  await expect(page.getByText('Avoir émis. Copie prête à corriger.')).toBeVisible({ timeout: 10_000 });
  await expect(page.getByRole('heading', { name: `Correction de ${second.number}` })).toBeVisible();
  await page.getByRole('button', { name: 'Voir et émettre' }).click();
  await page.getByRole('button', { name: 'Émettre la facture' }).click();
  await expect(page.getByText(/^Facture F-\d{4}-0003 émise\.$/)).toBeVisible({ timeout: 10_000 });
  await expect(page.getByText(`Remplace la facture ${second.number}.`)).toBeVisible();
  await expect(page.getByText(/^Payé le \d{2}\/\d{2}\/\d{4} · Virement · 20,00 €$/)).toBeVisible();
  await expect(page.getByText('Reste à payer : 70,00 €')).toBeVisible();
  expect((await call(app, page, 'GET', `/invoices/${second.id}`)).state).toBe('ANNULEE_PAR_AVOIR');
});

test('an invoice is sent by e-mail, flagged late with its reminder ready, its reminders stopped', async ({
  page,
  app,
}) => {
  test.setTimeout(150_000);
  await ownerReadyToSign(page, app);
  await addVatNumber(app, page);
  const client = await call(app, page, 'POST', '/clients', {
    name: 'Paul Garnier',
    email: CLIENT_EMAIL,
    addressLine1: '8 rue des Tanneurs',
    postalCode: '69002',
    city: 'Lyon',
    kind: 'PARTICULIER',
  });
  const silent = await completeClient(app, page);
  // Payable on receipt: late from tomorrow, within the session's lifetime on the moved clock.
  const invoice = await issuedInvoice(app, page, client.id, [HOUR], 0);
  await issuedInvoice(app, page, silent.id, [HOUR], 0);
  await page.reload();
  await openInvoice(page, invoice);

  // Sent, taken back within its 5 seconds: nothing leaves, and the form comes back as it was sent.
  await page.getByRole('button', { name: 'Envoyer au client' }).click();
  await expect(page.getByRole('heading', { name: `Envoyer la facture ${invoice.number}` })).toBeVisible();
  await expect(page.getByLabel('Pour (Paul Garnier)')).toHaveValue(CLIENT_EMAIL);
  await expect(page.getByText(`Facture-${invoice.number}.pdf`)).toBeVisible();
  await page.getByLabel('Objet').fill('Votre facture de dépannage');
  await page.getByRole('button', { name: 'Envoyer', exact: true }).click();
  await expect(page.getByText('Envoi de la facture programmé')).toBeVisible();
  await expect(page.getByText('Envoi au client en cours…').first()).toBeVisible();
  await strip(page).click();
  await expect(page.getByText("Envoi annulé : rien n'est parti.")).toBeVisible();
  await expect(page.getByRole('heading', { name: `Envoyer la facture ${invoice.number}` })).toBeVisible();
  await expect(page.getByLabel('Objet')).toHaveValue('Votre facture de dépannage');

  // Sent for good: the mail carries the kept PDF, and the invoice tells its last e-mail.
  await page.getByRole('button', { name: 'Envoyer', exact: true }).click();
  await expect(page.getByText('Envoyé.', { exact: true })).toBeVisible({ timeout: 20_000 });
  const mail = await (await fetch(`${app.service.url}/_test/mail/last?to=${CLIENT_EMAIL}`)).json();
  expect(mail.subject).toBe('Votre facture de dépannage');
  expect(mail.attachments).toEqual([
    expect.objectContaining({ name: `Facture-${invoice.number}.pdf`, mediaType: 'application/pdf' }),
  ]);
  await expect(
    page.getByText(new RegExp(`^Envoyée le \\d{2}/\\d{2}/\\d{4} à \\d{2}:\\d{2} à ${CLIENT_EMAIL}$`)),
  ).toBeVisible({ timeout: 20_000 });

  // More than a week past its due date: late, its first reminder waiting for approval.
  const { dueOn } = await call(app, page, 'GET', `/invoices/${invoice.id}`);
  await app.service.advanceClock(8 * DAY);
  await page.reload();
  await openInvoice(page, invoice);
  await expect(page.getByText(`En retard depuis le ${dayMonth(dueOn)}`)).toBeVisible();
  await expect(page.getByText('1re relance prête, à valider')).toBeVisible();
  await page.getByRole('button', { name: 'Ne plus relancer cette facture' }).click();
  await expect(page.getByText('Les relances de cette facture sont arrêtées.')).toBeVisible();
  await expect(page.getByText('Relances arrêtées pour cette facture.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Reprendre les relances' })).toBeVisible();
  expect((await call(app, page, 'GET', `/invoices/${invoice.id}`)).remindersStopped).toBe(true);

  // The other client has no address: the home leads to its record.
  await page.reload();
  await expect(page.getByText("1 relance attend l'email du client")).toBeVisible();
  await page.getByRole('button', { name: 'Compléter', exact: true }).click();
  await expect(page.getByRole('heading', { name: 'Fiche du client' }).first()).toBeVisible();
  await expect(page.getByLabel('Nom', { exact: false }).first()).toHaveValue('Martine Lefèvre');
});
