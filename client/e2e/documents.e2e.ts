// Signed documents end to end against the real stand-in: a PDF too large refused before any
// upload, a PDF imported under the name its file proposes, signed, each version downloaded
// under its own name, and the signed one sent by e-mail.
import { expect, test } from './harness/fixtures';
import { ownerReadyToSign, serviceCall } from './harness/owner';
import { requestsTo } from './harness/requests';

// A PDF of `pages` pages with its cross-reference table, as producers write them.
function pdf(pages: number): Buffer {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    `<< /Type /Pages /Kids [${Array.from({ length: pages }, (_, i) => `${4 + i} 0 R`).join(' ')}] /Count ${pages} >>`,
    '<< /Length 35 >>\nstream\nBT /F1 12 Tf 72 720 Td (Page) Tj ET\nendstream',
    ...Array.from(
      { length: pages },
      () =>
        '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 3 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>',
    ),
  ];
  let out = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(out.length);
    out += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = out.length;
  out += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const at of offsets) out += `${String(at).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}

test('a PDF too large is refused on the device, another is imported, signed, and each version downloads under its name', async ({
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
  await expect(page.getByText('Bientôt disponible')).toBeVisible();
  expect(uploads).toHaveLength(1);
  await page.getByRole('button', { name: 'Signer un document' }).click();
  await page.getByRole('button', { name: 'Documents signés' }).click();
  await page.getByRole('row', { name: 'Contrat: 2024' }).click();

  await expect(page.getByRole('heading', { name: 'Contrat: 2024', level: 1 })).toBeVisible();
  await expect(page.getByText('Importé · 3 pages')).toBeVisible();
  const original = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Télécharger : Original' }).click();
  expect((await original).suggestedFilename()).toBe('Contrat 2024.pdf');

  // Signed from another window of the owner: the screen shows the new version once read again.
  const [doc] = await serviceCall(app, page, 'GET', '/documents?archived=0');
  const read = await serviceCall(app, page, 'GET', `/documents/${doc.id}`);
  await serviceCall(app, page, 'POST', `/documents/${doc.id}/sign`, {
    expectedSha256: read.versions[0].sha256,
    baseSeq: 0,
    expectedLatestSeq: 0,
    placements: [{ page: 1, x: 0.75, y: 0.88, size: 'NORMAL', kind: 'COMPLET' }],
  });
  await page.getByRole('button', { name: 'Signer un document' }).click();
  await page.getByRole('button', { name: 'Documents signés' }).click();
  await page.getByRole('row', { name: 'Contrat: 2024' }).click();
  await expect(page.getByText('Signé · 3 pages')).toBeVisible();
  const signed = page.waitForEvent('download');
  await page.getByRole('button', { name: /^Télécharger : Version 1 · 1 bloc · / }).click();
  expect((await signed).suggestedFilename()).toBe('Contrat 2024 - signé.pdf');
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
