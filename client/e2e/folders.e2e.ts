// An administrative folder end to end against the real stand-in: its list of pieces made and
// the folder opened from the screens,
// its link sent by e-mail (a cancel on the strip brings the form back), the client's deposits on the service's own page in a second browser (a
// hostile file refused), a file arriving while the owner looks, the piece accepted, and the
// folder's archive downloaded.
import { deflateSync } from 'node:zlib';
import { expect, test } from './harness/fixtures';
import { ownerReadyToSign, serviceCall } from './harness/owner';
import { pdf } from './harness/pdfFiles';

// A real PNG of the given size (a gradient), as a phone would send a photo.
function png(width: number, height: number): Buffer {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes: Buffer) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff]! ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type: string, data: Buffer) => {
    const typed = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const out = Buffer.alloc(4 + typed.length + 4);
    out.writeUInt32BE(data.length, 0);
    typed.copy(out, 4);
    out.writeUInt32BE(crc(typed), 8 + data.length);
    return out;
  };
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const at = y * (width * 3 + 1) + 1 + x * 3;
      raw[at] = (x * 7 + y * 3) & 0xff;
      raw[at + 1] = (y * 5) & 0xff;
      raw[at + 2] = 128;
    }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// Held in two halves so that this file is not itself taken for the antivirus test file.
const HOSTILE = `X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR${'-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*'}`;

test('a folder is opened, its link mailed, deposited into through it, a newer file stops an acceptance, the piece is accepted and the folder downloaded', async ({
  page,
  app,
  browser,
}) => {
  await ownerReadyToSign(page, app);
  const call = (method: string, path: string, body?: unknown) => serviceCall(app, page, method, path, body);
  await call('POST', '/clients', { name: 'Léa <b>Martin</b>', email: 'lea@exemple.fr' });

  // The list of pieces, made on its screen: a building firm is offered its trade's example first.
  await page.getByRole('button', { name: 'Dossiers administratifs' }).click();
  await expect(page.getByText("Aucun dossier pour l'instant.", { exact: false })).toBeVisible();
  await page.getByRole('button', { name: 'Mes listes de pièces' }).click();
  await expect(page.getByRole('heading', { name: 'Aide aux travaux de rénovation' })).toBeVisible();
  await page.getByRole('button', { name: 'Nouvelle liste' }).click();
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Donnez un nom à la liste et à chaque pièce (80 caractères au plus).')).toBeVisible();
  await page.getByLabel('Nom de la liste').fill('Travaux');
  await page.getByRole('textbox', { name: 'Pièce 1', exact: true }).fill('Photo avant travaux');
  await page.getByLabel('Consigne pour le client (facultatif)').fill('Prise de jour.');
  await page.getByRole('radiogroup', { name: 'Format accepté' }).getByText('Photo', { exact: true }).click();
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Liste enregistrée.')).toBeVisible();
  await expect(page.getByRole('row', { name: 'Travaux' })).toContainText('1 pièce');

  await page.getByRole('button', { name: 'Dossiers administratifs' }).click();
  await page.getByRole('button', { name: 'Ouvrir un dossier' }).click();
  await page.getByRole('button', { name: 'Ouvrir le dossier' }).click();
  await expect(page.getByText('Choisissez le client.')).toBeVisible();
  await page.getByLabel('Client', { exact: true }).selectOption({ label: 'Léa <b>Martin</b>' });
  await page.getByText('Travaux').click();
  await page.getByRole('button', { name: 'Ouvrir le dossier' }).click();

  // The client's name is text, never markup.
  await expect(page.getByRole('heading', { name: 'Travaux', level: 1 })).toBeVisible();
  await expect(page.getByText('Léa <b>Martin</b> · À compléter', { exact: false })).toBeVisible();
  await expect(page.getByText('Pas encore de lien pour votre client.')).toBeVisible();

  // The link goes by e-mail; a cancel on the strip brings the form back as it was.
  await page.getByRole('button', { name: 'Envoyer le lien au client' }).click();
  await expect(page.getByRole('heading', { name: 'Envoyer le lien au client' })).toBeVisible();
  await expect(page.getByLabel('Pour', { exact: false })).toHaveValue('lea@exemple.fr');
  await page.getByLabel('Objet').fill('Vos pièces pour les travaux');
  await page.getByRole('button', { name: 'Envoyer', exact: true }).click();
  await expect(page.getByText('Envoi du lien programmé')).toBeVisible();
  await page.getByRole('button', { name: /^Annuler \(\d s\)$/ }).click();
  await expect(page.getByText("Envoi annulé : rien n'est parti.")).toBeVisible();
  await expect(page.getByLabel('Objet')).toHaveValue('Vos pièces pour les travaux');
  await page.getByRole('button', { name: 'Envoyer', exact: true }).click();
  await expect(page.getByText('Envoi du lien programmé')).toBeVisible();
  await expect
    .poll(async () => (await fetch(`${app.service.url}/_test/mail/last?to=lea@exemple.fr`)).status, { timeout: 20_000 })
    .toBe(200);
  const mail = await app.service.lastMail('lea@exemple.fr');
  expect(mail.subject).toBe('Vos pièces pour les travaux');
  const url = /https?:\/\/\S+\/depot\/[0-9a-f]{32}/.exec(mail.text)?.[0] ?? '';
  expect(url).not.toBe('');

  // The client, in a browser of its own.
  const client = await (await browser.newContext()).newPage();
  await client.goto(url);
  await expect(client.getByRole('heading', { name: 'Travaux', level: 1 })).toBeVisible();
  await expect(client.getByText('SIRET 81234567800013', { exact: false })).toBeVisible();
  const piece = client.locator('section.piece', { hasText: 'Photo avant travaux' });
  const send = async (name: string, mimeType: string, buffer: Buffer) => {
    await client.goto(url);
    await piece.getByLabel('Votre photo').setInputFiles({ name, mimeType, buffer });
    await piece.getByRole('button', { name: 'Envoyer' }).click();
  };
  await send('photo.png', 'image/png', Buffer.concat([png(40, 40), Buffer.from(HOSTILE)]));
  await expect(client.getByRole('heading', { name: 'Fichier refusé' })).toBeVisible();
  await send('photo.png', 'image/png', png(320, 240));
  await expect(piece.getByText('1 fichier reçu', { exact: false })).toBeVisible();

  // The owner opens the piece; a second photo arrives before "Accepter".
  await page.reload();
  await page.getByRole('button', { name: 'Dossiers administratifs' }).click();
  await page.getByRole('row', { name: 'Travaux' }).click();
  await page.getByRole('row', { name: 'Photo avant travaux' }).click();
  await expect(page.getByText(/^Fichier 1 · Déposé par le client · /)).toBeVisible();
  await expect(page.getByRole('img', { name: 'Photo avant travaux, fichier 1' })).toBeVisible();
  await send('photo2.png', 'image/png', png(330, 250));
  await expect(piece.getByText('2 fichiers reçus', { exact: false })).toBeVisible();
  await page.getByRole('button', { name: 'Accepter' }).click();
  await expect(page.getByText("Un nouveau fichier vient d'arriver : regardez-le avant d'accepter.")).toBeVisible();
  await expect(page.getByText(/^Fichier 2 · Déposé par le client · /)).toBeVisible();
  await page.getByRole('button', { name: 'Accepter' }).click();

  await expect(page.getByText('Pièce acceptée.')).toBeVisible();
  await expect(page.getByText('Toutes les pièces sont acceptées.')).toBeVisible();
  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Télécharger le dossier' }).click();
  expect((await download).suggestedFilename()).toBe('Dossier - Travaux.zip');
  await expect(page.getByText('Dossier téléchargé : les pièces et un récapitulatif.')).toBeVisible();

  // An accepted piece is no longer asked for on the client's page.
  await client.goto(url);
  await expect(client.getByText('Merci : toutes les pièces demandées sont reçues.')).toBeVisible();
  await client.context().close();
});

test('a PDF deposited into a piece shows its first page, and is signed from the piece back into it', async ({
  page,
  app,
}) => {
  await ownerReadyToSign(page, app);
  const call = (method: string, path: string, body?: unknown) => serviceCall(app, page, method, path, body);
  const client = await call('POST', '/clients', { name: 'Léa Martin', email: 'lea@exemple.fr' });
  await call('POST', '/piece-lists', {
    name: 'Pose',
    items: [{ label: 'Contrat de pose', instructions: '', accept: 'PDF', checks: ['LISIBLE'] }],
    catalogItemIds: [],
  });
  const [list] = await call('GET', '/piece-lists');
  const { id } = await call('POST', '/folders', { clientId: client.id, listIds: [list.id] });
  await call('POST', `/folders/${id}/link`, {});
  const { url } = await call('GET', `/folders/${id}/link`);
  const folder = await call('GET', `/folders/${id}`);
  const form = new FormData();
  form.append('file', new Blob([new Uint8Array(pdf(2))], { type: 'application/pdf' }), 'contrat.pdf');
  const deposit = await fetch(`${url}/pieces/${folder.pieces[0].id}`, {
    method: 'POST',
    body: form,
    redirect: 'manual',
  });
  expect(deposit.status).toBe(303);

  await page.getByRole('button', { name: 'Dossiers administratifs' }).click();
  await page.getByRole('row', { name: 'Pose' }).click();
  await page.getByRole('row', { name: 'Contrat de pose' }).click();
  const preview = page.getByRole('img', { name: 'Contrat de pose, fichier 1, page 1' });
  await expect(preview).toBeVisible();
  await expect.poll(() => preview.locator('canvas').evaluate((c: HTMLCanvasElement) => c.width)).toBeGreaterThan(0);

  await page.getByRole('button', { name: 'Signer ce document' }).click();
  await expect(page.getByText('Page 1 sur 2')).toBeVisible();
  await page.getByRole('radiogroup', { name: 'Bloc' }).getByText('Signature seule').click();
  await page.getByRole('button', { name: /, page 1$/ }).press('Enter');
  await expect(page.getByText('1 bloc posé (page 1).', { exact: false })).toBeVisible();
  await page.getByRole('button', { name: 'Signer', exact: true }).click();
  await expect(page.getByText('Signature programmée')).toBeVisible();
  await expect(page.getByText('Document signé : la version signée est dans la pièce.')).toBeVisible({
    timeout: 15_000,
  });
  await expect(page.getByRole('heading', { name: 'Pose', level: 1 })).toBeVisible();
  const pieces = (await call('GET', `/folders/${id}`)).pieces;
  expect(pieces[0].files.map((f: { source: string }) => f.source)).toEqual(['CLIENT', 'SIGNATURE']);
});
