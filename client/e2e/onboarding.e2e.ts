import type { Page } from '@playwright/test';
import { expect, signUpAndSignIn, test, type App } from './harness/fixtures';
import { signUp } from './harness/owner';
import { drawSignature } from './harness/signature';

/**
 * An old invoice as a small PDF, written as invoicing software writes one: catalog, page, the standard
 * font Helvetica and a cross-reference table. Latin-1 text, as that font encodes it (0x80 is the euro sign).
 */
function oldInvoicePdf(): Buffer {
  const text = [
    'FACTURE 2025-014',
    'Merci de votre confiance.',
    'Pose de carrelage : 45,00 \x80',
    'Joints et finitions : 90,50 \x80',
    'Total : 135,50 \x80',
  ]
    .map((line, i) => `${i === 0 ? '' : '0 -20 Td '}(${line}) Tj`)
    .join('\n');
  const content = `BT /F1 12 Tf 50 780 Td\n${text}\nET`;
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>',
    `<< /Length ${content.length} >>\nstream\n${content}\nendstream`,
  ];
  let pdf = '%PDF-1.4\n';
  const offsets = objects.map((object, i) => {
    const offset = pdf.length;
    pdf += `${i + 1} 0 obj\n${object}\nendobj\n`;
    return offset;
  });
  const xref = pdf.length;
  pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')}`;
  pdf += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(pdf, 'latin1');
}

const group = (page: Page, name: string) => page.getByRole('radiogroup', { name });
async function choose(page: Page, question: string, answer: string): Promise<void> {
  await group(page, question).getByText(answer, { exact: true }).click();
}

async function signUpIntoJourney(page: Page, app: App): Promise<void> {
  await app.service.setJourney('ASKED');
  await signUp(page, app);
}

test('a new owner goes through the whole journey and lands on the home', async ({ page, app }) => {
  await signUpIntoJourney(page, app);

  await expect(page.getByText('Étape 1 sur 6')).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Votre entreprise' })).toBeVisible();
  await page.getByLabel('Numéro SIRET (14 chiffres)').fill('812 345 678 0001');
  await page.getByRole('button', { name: 'Rechercher', exact: true }).click();
  await expect(page.getByText('Ce numéro ne semble pas juste. Un SIRET compte 14 chiffres.')).toBeVisible();
  await page.getByLabel('Numéro SIRET (14 chiffres)').fill('812 345 678 00013');
  await page.getByRole('button', { name: 'Rechercher', exact: true }).click();
  await expect(page.getByText('Atelier Martin Rénovation')).toBeVisible();
  await expect(page.getByText('SIRET 81234567800013')).toBeVisible();
  await expect(page.getByText('Entrepreneur individuel')).toBeVisible();
  await page.getByRole('button', { name: "C'est bien mon entreprise" }).click();

  await expect(page.getByText('Étape 2 sur 6')).toBeVisible();
  await expect(
    page.getByText("D'après votre activité, vos travaux s'appellent des Chantiers. Vous pouvez changer."),
  ).toBeVisible();
  await expect(
    group(page, 'Comment appelez-vous vos travaux ?').getByRole('radio', { name: 'Chantiers' }),
  ).toBeChecked();
  await page.getByRole('button', { name: 'Continuer' }).click();

  await expect(page.getByText('Étape 3 sur 6')).toBeVisible();
  await expect(group(page, 'Où exercez-vous ?').getByRole('radio', { name: 'Métropole' })).toBeChecked();
  await choose(page, 'Êtes-vous micro-entrepreneur ?', 'Oui');
  await page.getByRole('button', { name: 'Voir mes taux' }).click();
  await expect(page.getByText('Répondez à chaque question.')).toBeVisible();
  await choose(page, 'Quelle est votre activité ?', 'Prestations de services (artisan, commerçant)');
  await choose(page, 'Vendez-vous aussi des marchandises ?', 'Non');
  await choose(page, "Vous déclarez votre chiffre d'affaires à l'URSSAF…", 'Chaque trimestre');
  await choose(page, 'Vous êtes plutôt…', 'Artisan');
  await choose(page, 'Payez-vous votre impôt sur le revenu en même temps que vos cotisations ?', 'Non');
  await choose(page, 'Facturez-vous la TVA à vos clients ?', 'Non');
  await page.getByRole('button', { name: 'Voir mes taux' }).click();
  await expect(
    page.getByText("Voici les taux qui s'appliquent à vous. Ils viennent des sites officiels."),
  ).toBeVisible();
  await expect(page.getByText("Cotisations sociales : 21,20 % de votre chiffre d'affaires")).toBeVisible();
  await expect(page.getByText("Formation professionnelle : 0,30 % de votre chiffre d'affaires")).toBeVisible();
  await expect(page.getByText('Vérifié le 13/12/2026').first()).toBeVisible();
  // The official source opens in a new tab that gets no handle on the application, nor its address.
  const source = page.getByRole('link', { name: 'Voir la source officielle' }).first();
  const sourceUrl = (await source.getAttribute('href'))!;
  await page.context().route(sourceUrl, (route) => route.fulfill({ contentType: 'text/html', body: '<p>Source</p>' }));
  const [tab] = await Promise.all([page.context().waitForEvent('page'), source.click()]);
  await tab.waitForLoadState();
  expect(tab.url()).toBe(sourceUrl);
  expect(await tab.evaluate(() => [window.opener, document.referrer])).toEqual([null, '']);
  await tab.close();
  await page.getByRole('button', { name: 'Je confirme ces taux' }).click();

  await expect(page.getByText('Étape 4 sur 6')).toBeVisible();
  await page.getByRole('button', { name: 'Continuer' }).click();
  await expect(page.getByText('Choisissez une réponse.')).toBeVisible();
  await choose(page, 'Avez-vous un expert-comptable ?', 'Non');
  await page.getByRole('button', { name: 'Continuer' }).click();

  await expect(page.getByText('Étape 5 sur 6')).toBeVisible();
  await page.getByLabel('Prestation ou produit').first().fill('Pose de parquet');
  await page
    .locator('input[type=file]')
    .setInputFiles({ name: 'facture.pdf', mimeType: 'application/pdf', buffer: oldInvoicePdf() });
  await expect(page.getByText("Proposé d'après vos factures. Vérifiez et corrigez avant de terminer.")).toBeVisible();
  const labels = page.getByLabel('Prestation ou produit');
  await expect(labels).toHaveCount(3);
  await expect(labels.nth(1)).toHaveValue('Pose de carrelage');
  await expect(page.getByLabel('Prix habituel (€)').nth(2)).toHaveValue('90,50');
  await expect(
    group(page, 'Comment parlez-vous à vos clients ?').getByRole('radio', { name: 'Je les vouvoie' }),
  ).toBeChecked();
  await page.getByRole('button', { name: 'Terminer' }).click();

  await expect(page.getByText('Étape 6 sur 6')).toBeVisible();
  await expect(page.getByRole('img', { name: 'Tampon de votre entreprise' })).toBeVisible();
  await expect
    .poll(() =>
      page
        .getByRole('img', { name: 'Tampon de votre entreprise' })
        .evaluate((img: HTMLImageElement) => img.naturalWidth),
    )
    .toBeGreaterThan(100);
  await page.getByRole('img', { name: 'Zone de signature' }).click();
  await page.getByRole('button', { name: 'Enregistrer ma signature' }).click();
  await expect(page.getByText('Votre signature est trop petite. Signez en prenant toute la place.')).toBeVisible();
  await page.getByRole('button', { name: 'Effacer' }).click();
  await drawSignature(page);
  await page.getByRole('button', { name: 'Enregistrer ma signature' }).click();

  // The full home loading runs after the last step: a dozen calls one after the other.
  await expect(page.getByRole('heading', { name: 'Bonjour Camille' })).toBeVisible({ timeout: 15_000 });
  // Confirmed micro-entrepreneur taxes open the figures.
  await expect(
    page.getByRole('navigation', { name: 'Navigation principale' }).getByRole('button', { name: 'Mes chiffres' }),
  ).toBeVisible();
  const saved = await page.evaluate(async (url) => {
    const token = localStorage.getItem('pelmar.session');
    const res = await fetch(`${url}/company/signature`, { headers: { Authorization: `Bearer ${token}` } });
    const bytes = new Uint8Array(await res.arrayBuffer());
    return {
      status: res.status,
      type: res.headers.get('content-type'),
      png: String.fromCharCode(...bytes.slice(1, 4)),
      size: bytes.length,
    };
  }, app.service.url);
  expect(saved).toMatchObject({ status: 200, type: 'image/png', png: 'PNG' });
  expect(saved.size).toBeLessThanOrEqual(204_800);
});

test('rates opened from the settings come back to the settings; Réunion asks for the activity start', async ({
  page,
  app,
}) => {
  await signUpAndSignIn(page, app);
  const figures = page
    .getByRole('navigation', { name: 'Navigation principale' })
    .getByRole('button', { name: 'Mes chiffres' });
  await expect(page.getByRole('button', { name: 'Réglages' })).toBeVisible();
  await expect(figures).toHaveCount(0);
  await page.getByRole('button', { name: 'Réglages' }).click();
  await page.getByText('Taux et cotisations').click();
  await expect(page.getByRole('heading', { name: 'Vos taux' })).toBeVisible();
  await expect(page.getByText(/Étape/)).toHaveCount(0);

  await choose(page, 'Où exercez-vous ?', 'La Réunion');
  await choose(page, 'Êtes-vous micro-entrepreneur ?', 'Oui');
  await choose(page, 'Quelle est votre activité ?', 'Vente de marchandises');
  await choose(page, 'Faites-vous aussi des prestations de services ?', 'Non, seulement de la vente');
  await choose(page, "Vous déclarez votre chiffre d'affaires à l'URSSAF…", 'Chaque mois');
  await choose(page, 'Vous êtes plutôt…', 'Commerçant');
  await choose(page, 'Payez-vous votre impôt sur le revenu en même temps que vos cotisations ?', 'Oui');
  await choose(page, 'Facturez-vous la TVA à vos clients ?', 'Oui');
  await expect(page.getByText("Date de début d'activité", { exact: true })).toBeVisible();
  await page.getByRole('button', { name: 'Voir mes taux' }).click();
  await expect(
    page.getByText('Indiquez la date de début de votre activité : à La Réunion, vos cotisations en dépendent.'),
  ).toBeVisible();

  await page.getByLabel("Date de début d'activité").fill('2026-01-10');
  await page.getByRole('button', { name: 'Voir mes taux' }).click();
  await expect(page.getByText('Cotisations sociales — vente de marchandises, 1re période')).toBeVisible();
  await expect(page.getByText('TVA : 8,50 %')).toBeVisible();
  await page.getByRole('button', { name: 'Je confirme ces taux' }).click();
  await expect(page.getByRole('heading', { name: 'Réglages' })).toBeVisible();
  // Leaving the rates re-reads the profile: the figures are there without a new start.
  await expect(figures).toBeVisible();

  // Opened again, the settings show the confirmed rates; the answers are reviewed from there.
  await page.getByText('Taux et cotisations').click();
  await expect(page.getByText('TVA : 8,50 %')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Voir mes taux' })).toHaveCount(0);
  await page.getByRole('button', { name: 'Revoir mes réponses' }).click();
  await expect(group(page, 'Où exercez-vous ?').getByRole('radio', { name: 'La Réunion' })).toBeChecked();
  await expect(page.getByRole('button', { name: 'Voir mes taux' })).toBeVisible();
});

test('a photographed signature from the settings: a dark sheet is refused, a signature on white is kept', async ({
  page,
  app,
}) => {
  await signUpAndSignIn(page, app);
  // Two pictures drawn by the browser itself: a sheet almost all dark, and a signature on white paper.
  const pictures = await page.evaluate(() => {
    const png = (paint: (c: CanvasRenderingContext2D) => void) => {
      const canvas = document.createElement('canvas');
      canvas.width = 800;
      canvas.height = 400;
      const c = canvas.getContext('2d')!;
      c.fillStyle = '#ffffff';
      c.fillRect(0, 0, 800, 400);
      paint(c);
      return canvas.toDataURL('image/png').split(',')[1]!;
    };
    return {
      dark: png((c) => {
        c.fillStyle = '#202020';
        c.fillRect(0, 0, 800, 300);
      }),
      signed: png((c) => {
        c.strokeStyle = '#222222';
        c.lineWidth = 6;
        c.beginPath();
        c.moveTo(100, 250);
        c.bezierCurveTo(250, 50, 400, 350, 700, 150);
        c.stroke();
      }),
    };
  });
  await page.getByRole('button', { name: 'Réglages' }).click();
  await page.getByText('Ma signature et mon tampon').click();
  await expect(page.getByRole('heading', { name: 'Votre signature' })).toBeVisible();
  const picker = page.getByLabel('Photo de votre signature');
  await picker.setInputFiles({
    name: 'sombre.png',
    mimeType: 'image/png',
    buffer: Buffer.from(pictures.dark, 'base64'),
  });
  await expect(
    page.getByText(
      "Nous n'avons pas trouvé de signature sur cette photo. Essayez sur une feuille blanche, bien éclairée.",
    ),
  ).toBeVisible();
  await picker.setInputFiles({
    name: 'signature.png',
    mimeType: 'image/png',
    buffer: Buffer.from(pictures.signed, 'base64'),
  });
  await expect(page.getByRole('img', { name: 'Votre signature' })).toBeVisible();
  await expect(page.getByRole('img', { name: 'Zone de signature' })).toHaveCount(0);
  await page.getByRole('button', { name: 'Enregistrer ma signature' }).click();
  await expect(page.getByRole('heading', { name: 'Réglages' })).toBeVisible();

  const saved = await page.evaluate(async (url) => {
    const res = await fetch(`${url}/onboarding`, {
      headers: { Authorization: `Bearer ${localStorage.getItem('pelmar.session')}` },
    });
    return ((await res.json()) as { signature: { source: string } | null }).signature;
  }, app.service.url);
  expect(saved?.source).toBe('PHOTO');
});

test('the identity from the settings: a closed establishment, then an unavailable directory, then the form', async ({
  page,
  app,
}) => {
  await signUpAndSignIn(page, app);
  await page.getByRole('button', { name: 'Réglages' }).click();
  await page.getByText('Mon entreprise').click();
  await page.getByLabel('Numéro SIRET (14 chiffres)').fill('30214567800017');
  await page.getByRole('button', { name: 'Rechercher', exact: true }).click();
  await expect(
    page.getByText('Cet établissement est indiqué comme fermé. Vérifiez votre numéro, ou complétez vos informations.'),
  ).toBeVisible();
  await expect(page.getByLabel("Nom de l'entreprise")).toHaveValue('Ancienne Menuiserie Dubois');
  await page.getByRole('button', { name: 'Revenir au numéro SIRET' }).click();

  await app.service.companySwitches({ directory: 'UNAVAILABLE' });
  await page.getByLabel('Numéro SIRET (14 chiffres)').fill('812 345 678 00013');
  await page.getByRole('button', { name: 'Rechercher', exact: true }).click();
  await expect(page.getByText("Nous n'avons pas pu tout retrouver. Complétez ces informations.")).toBeVisible();
  await page.getByRole('button', { name: 'Continuer' }).click();
  await expect(page.getByRole('alert')).toHaveText("Complétez le nom, l'adresse et la ville.");
  // The blank fields are marked, the first one focused.
  await expect(page.getByLabel("Nom de l'entreprise")).toBeFocused();
  await expect(page.getByLabel('Ville')).toHaveAttribute('aria-invalid', 'true');
  await page.getByLabel("Nom de l'entreprise").fill('Atelier Camille');
  await page.getByLabel('Adresse', { exact: true }).fill('3 rue Haute');
  await page.getByLabel('Code postal').fill('2000');
  await page.getByLabel('Ville').fill('Ajaccio');
  await page.getByRole('button', { name: 'Continuer' }).click();
  await expect(page.getByRole('alert')).toHaveText('Le code postal compte 5 chiffres.');
  await expect(page.getByLabel('Code postal')).toBeFocused();
  await page.getByLabel('Code postal').fill('20000');
  await page.getByRole('button', { name: 'Continuer' }).click();
  await expect(page.getByText('Choisissez la forme de votre entreprise.')).toBeVisible();
  await group(page, "Forme de l'entreprise").getByText('SASU', { exact: true }).click();
  await page.getByRole('button', { name: 'Continuer' }).click();
  await expect(page.getByRole('heading', { name: 'Réglages' })).toBeVisible();

  const identity = await page.evaluate(async (url) => {
    const res = await fetch(`${url}/onboarding`, {
      headers: { Authorization: `Bearer ${localStorage.getItem('pelmar.session')}` },
    });
    return ((await res.json()) as { identity: Record<string, unknown> }).identity;
  }, app.service.url);
  expect(identity).toMatchObject({
    siret: '81234567800013',
    legalName: 'Atelier Camille',
    postalCode: '20000',
    legalFormCode: '5720',
    source: 'MANUAL',
  });

  // Opened again, the settings show what is stored, and change it from there.
  await page.getByText('Mon entreprise').click();
  const card = page.getByRole('region', { name: 'Votre entreprise' });
  await expect(card).toContainText('Atelier Camille');
  await expect(card).toContainText('20000 Ajaccio');
  await expect(card).toContainText('SIRET 81234567800013');
  await expect(page.getByLabel('Numéro SIRET (14 chiffres)')).toHaveCount(0);
  await page.getByRole('button', { name: 'Modifier' }).click();
  await expect(page.getByLabel("Nom de l'entreprise")).toHaveValue('Atelier Camille');
  await page.getByLabel('Ville').fill('Bastia');
  await page.getByRole('button', { name: 'Continuer' }).click();
  await expect(page.getByRole('heading', { name: 'Réglages' })).toBeVisible();
  await page.getByText('Mon entreprise').click();
  await expect(card).toContainText('20000 Bastia');
  await expect(card).toContainText('SIRET 81234567800013');
});
