// Signed documents end to end against the real stand-in: a PDF too large refused before any
// upload, a PDF imported under the name its file proposes, its blocks placed and its signing
// taken back then done, a signing on a document changed meanwhile refused, each version
// downloaded under its own name, and the signed one sent by e-mail.
import { expect, test } from './harness/fixtures';
import { ownerReadyToSign, serviceCall } from './harness/owner';
import { pdf } from './harness/pdfFiles';
import { requestsTo } from './harness/requests';

test('a PDF too large is refused on the device, another is imported, placed, signed, and each version downloads under its name', async ({
  page,
  app,
}) => {
  await ownerReadyToSign(page, app);
  const uploads = requestsTo(page, 'POST', /^\/documents$/);
  await page.getByRole('button', { name: 'Signer un document' }).click();
  await expect(page.getByRole('heading', { name: 'Signer un document', level: 1 })).toBeVisible();
  const picker = page.getByLabel('Fichier PDF');
  await picker.setInputFiles({ name: 'gros.pdf', mimeType: 'application/pdf', buffer: Buffer.alloc(10_485_761, 0x20) });
  await expect(page.getByText('Ce fichier dépasse 10 Mo.')).toBeVisible();
  expect(uploads).toEqual([]);

  await picker.setInputFiles({ name: 'Contrat: 2024.PDF', mimeType: 'application/pdf', buffer: pdf(3) });
  await expect(page.getByLabel('Nom du document')).toHaveValue('Contrat: 2024');
  await page.getByRole('button', { name: 'Continuer' }).click();
  expect(uploads).toHaveLength(1);

  // The placement: a block on page 1, initials on the two others.
  await expect(page.getByRole('heading', { name: 'Contrat: 2024', level: 1 })).toBeVisible();
  await expect(page.getByText('Page 1 sur 3')).toBeVisible();
  await expect(page.getByText('Aucun bloc posé.', { exact: false })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Signer', exact: true })).toBeDisabled();
  await page.getByRole('button', { name: 'Contrat: 2024, page 1' }).click();
  await expect(page.getByText('1 bloc posé (page 1).', { exact: false })).toBeVisible();
  await expect(page.getByText('Touchez ailleurs pour déplacer le bloc.')).toBeVisible();
  await page.getByRole('button', { name: 'Parapher toutes les pages' }).click();
  await expect(page.getByText('3 blocs posés (pages 1, 2, 3).', { exact: false })).toBeVisible();
  await page.getByRole('button', { name: 'Page suivante' }).click();
  await expect(page.getByText('Page 2 sur 3')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Contrat: 2024, page 2' }).getByText('Signature seule')).toBeVisible();

  // Taken back within its 5 seconds: nothing signed, even once they are over.
  await page.clock.install();
  const signings = requestsTo(page, 'POST', /^\/documents\/[^/]+\/sign$/);
  await page.getByRole('button', { name: 'Signer', exact: true }).click();
  await expect(page.getByText('Signature programmée')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Parapher toutes les pages' })).toBeDisabled();
  await page.getByRole('button', { name: /^Annuler \(\d s\)$/ }).click();
  await expect(page.getByText("Signature annulée : rien n'a été posé.")).toBeVisible();
  await page.clock.runFor(5_500);
  expect(signings).toEqual([]);

  // Signed for good.
  await page.getByRole('button', { name: 'Signer', exact: true }).click();
  await page.clock.runFor(5_500);
  await expect(page.getByText("Document signé. L'original est gardé tel quel.")).toBeVisible();
  expect(signings).toHaveLength(1);
  await expect(page.getByText('Signé · 3 pages')).toBeVisible();
  await expect(page.getByRole('img', { name: 'Contrat: 2024, page 1' })).toBeVisible();

  const original = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Télécharger : Original' }).click();
  expect((await original).suggestedFilename()).toBe('Contrat 2024.pdf');
  const signed = page.waitForEvent('download');
  await page.getByRole('button', { name: /^Télécharger : Version 1 · 3 blocs · / }).click();
  expect((await signed).suggestedFilename()).toBe('Contrat 2024 - signé.pdf');

  // Signed meanwhile from another window: this one signs nothing, clears its blocks and reads the document again.
  await page.getByRole('button', { name: 'Signer à un autre endroit' }).click();
  await page.getByRole('button', { name: 'Contrat: 2024, page 1' }).click();
  const [doc] = await serviceCall(app, page, 'GET', '/documents?archived=0');
  const read = await serviceCall(app, page, 'GET', `/documents/${doc.id}`);
  await serviceCall(app, page, 'POST', `/documents/${doc.id}/sign`, {
    expectedSha256: read.versions[1].sha256,
    baseSeq: 1,
    expectedLatestSeq: 1,
    placements: [{ page: 1, x: 0.75, y: 0.88, size: 'NORMAL', kind: 'COMPLET' }],
  });
  await page.getByRole('button', { name: 'Signer', exact: true }).click();
  await page.clock.runFor(5_500);
  await expect(
    page.getByText(
      "Ce document a changé entre-temps (autre fenêtre ?). Rien n'a été signé : vérifiez la dernière version.",
    ),
  ).toBeVisible();
  await expect(page.getByText('Aucun bloc posé.', { exact: false })).toBeVisible();
  expect((await serviceCall(app, page, 'GET', `/documents/${doc.id}`)).versions).toHaveLength(3);
  await page.getByRole('button', { name: 'Retour', exact: true }).click();
  await expect(page.getByRole('button', { name: "Recommencer depuis l'original" })).toBeVisible();

  // Sent by e-mail with the signed version attached; a subject holding a tab is refused first.
  await page.getByRole('button', { name: 'Envoyer par email' }).click();
  await expect(page.getByRole('heading', { name: 'Envoyer le document' })).toBeVisible();
  await expect(page.getByText(/^Contrat 2024 - signé\.pdf \(\d+ Ko\)$/)).toBeVisible();
  await page.getByLabel('Pour', { exact: false }).fill('lea@exemple.fr');
  await expect(page.getByText('Enregistrer cette adresse sur la fiche du client')).toHaveCount(0);
  await page.getByLabel('Objet').fill('Votre contrat\tsigné');
  await page.getByRole('button', { name: 'Envoyer', exact: true }).click();
  await expect(
    page.getByText("L'objet doit tenir sur une ligne (200 caractères au plus), sans tabulation."),
  ).toBeVisible();
  await page.getByLabel('Objet').fill('Votre contrat signé');
  await page.getByRole('button', { name: 'Envoyer', exact: true }).click();
  await expect(page.getByText('Envoi du document programmé')).toBeVisible();
  await expect
    .poll(async () => (await fetch(`${app.service.url}/_test/mail/last?to=lea@exemple.fr`)).status, { timeout: 20_000 })
    .toBe(200);
  const mail = await (await fetch(`${app.service.url}/_test/mail/last?to=lea@exemple.fr`)).json();
  expect(mail.subject).toBe('Votre contrat signé');
  expect(mail.attachments).toEqual([
    expect.objectContaining({ name: 'Contrat 2024 - signé.pdf', mediaType: 'application/pdf' }),
  ]);
});
