// Missions in Chromium against the real stand-in: a building site made from an accepted quote
// with a field worker, started, finished, and its invoice prepared from the quote.
import { expect, signUpAndSignIn, test } from './harness/fixtures';
import { ownerReadyToSign, serviceCall as call } from './harness/owner';

test('an accepted quote becomes a building site, followed to its invoice', async ({ page, app }) => {
  test.setTimeout(120_000);
  await ownerReadyToSign(page, app);
  const client = await call(app, page, 'POST', '/clients', {
    name: 'Martine Lefèvre',
    email: 'martine.lefevre@example.fr',
    phone: '06 12 34 56 78',
    addressLine1: '12 rue Haute',
    postalCode: '69003',
    city: 'Lyon',
  });
  await call(app, page, 'POST', '/team/field-users', { displayName: 'Paul' });
  const draft = await call(app, page, 'POST', '/quotes', {
    clientId: client.id,
    site: null,
    note: null,
    validityDays: 30,
    depositBp: null,
    lines: [
      {
        catalogItemId: null,
        label: 'Dépose de la rampe',
        unit: 'HEURE',
        qtyMilli: 1000,
        unitPriceCents: 4500,
        vatCategory: 'NORMAL',
      },
      {
        catalogItemId: null,
        label: 'Pose de la rampe',
        unit: 'HEURE',
        qtyMilli: 2000,
        unitPriceCents: 4500,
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
  await page.reload();

  // The quote's draft fills the form: its first line as title, its lines as steps, its client.
  await page.getByRole('button', { name: 'Mes devis' }).first().click();
  await page.getByRole('row').filter({ hasText: signed.number }).click();
  await page.getByRole('button', { name: 'Créer le chantier' }).click();
  await expect(page.getByRole('heading', { name: 'Nouveau chantier' })).toBeVisible();
  await expect(page.getByLabel('Titre')).toHaveValue('Dépose de la rampe');
  await expect(page.getByLabel('Client (facultatif)')).toHaveValue(client.id);
  await expect(page.getByLabel('Lieu')).toHaveValue('12 rue Haute, 69003 Lyon');
  await expect(page.getByLabel('Étape 2')).toHaveValue('Pose de la rampe');
  await page.getByText('Paul', { exact: true }).click();
  await expect(page.getByRole('checkbox', { name: 'Paul' })).toBeChecked();
  await page.getByLabel('Date prévue (facultative)').fill('2027-03-02');
  // A time off the quarter-hour grid is taken as typed.
  await page.getByLabel('Heure (facultative)').fill('09:05');
  await page.getByLabel('Durée').selectOption({ label: '1 h 30' });
  await page.getByRole('button', { name: 'Enregistrer' }).click();

  await expect(page.getByText('Enregistré.')).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Dépose de la rampe' })).toBeVisible();
  const side = page.getByRole('region', { name: 'Chantier' });
  await expect(side).toContainText('Martine Lefèvre');
  await expect(side).toContainText(signed.number);
  await expect(side).toContainText('Mardi 2 · 9 h 05 (1 h 30)');
  await expect(side).toContainText('Paul');
  await expect(page.getByText("Aucune photo ni aucun vocal pour l'instant.")).toBeVisible();

  // Started, then finished: the accepted quote without invoice offers the invoice first.
  await page.getByRole('button', { name: 'Marquer commencé' }).click();
  await expect(side).toContainText('Commencé');
  await page.getByRole('button', { name: 'Marquer terminé' }).click();
  await expect(side).toContainText('Terminé');
  await expect(page.getByRole('button', { name: 'Rouvrir' })).toBeVisible();
  await page.getByRole('button', { name: 'Préparer la facture' }).click();
  await expect(page.locator('[data-screen="facture-brouillon"]')).toBeVisible();

  // The quote now has its invoice: back on the sheet, reopening comes first.
  await page.getByRole('button', { name: 'Mes chantiers' }).first().click();
  await page.getByRole('tab', { name: 'Terminés' }).click();
  await page.getByRole('row').filter({ hasText: 'Dépose de la rampe' }).click();
  await expect(page.getByRole('button', { name: 'Rouvrir' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Préparer la facture' })).toHaveCount(0);

  // In progress again, the open list has it, with its worker.
  await page.getByRole('button', { name: 'Rouvrir' }).click();
  await expect(side).toContainText('Commencé');
  await page.getByRole('button', { name: 'Retour à mes chantiers' }).click();
  await expect(page.getByRole('row').filter({ hasText: 'Dépose de la rampe' })).toContainText('Paul · Aucun envoi');
});

test('a late answer of the other tab does not replace the list shown', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  await call(app, page, 'POST', '/missions', { title: 'Réparer la porte' });
  // The open list's answer is held back until the other tab has shown its own.
  let release: () => void = () => undefined;
  const held = new Promise<void>((resolve) => (release = resolve));
  const openList = (url: URL) => url.pathname === '/missions' && url.searchParams.get('state') === 'OPEN';
  await page.route(openList, async (route) => {
    await held;
    await route.continue();
  });
  await page.getByRole('button', { name: 'Mes missions' }).first().click();
  await page.getByRole('tab', { name: 'Terminées' }).click();
  await expect(page.getByText('Aucune mission terminée.')).toBeVisible();
  const late = page.waitForResponse((response) => openList(new URL(response.url())));
  release();
  await (await late).finished();
  // Two frames of the page after the answer came in: time enough for the page to take it.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await expect(page.getByText('Aucune mission terminée.')).toBeVisible();
  await expect(page.getByRole('row').filter({ hasText: 'Réparer la porte' })).toHaveCount(0);

  // Back on the open tab, the list is read again and shows the mission.
  await page.getByRole('tab', { name: 'En cours' }).click();
  await expect(page.getByRole('row').filter({ hasText: 'Réparer la porte' })).toContainText("Personne d'assigné");
});

test('the missions warmed at start are read offline, and read again when the service is back', async ({
  page,
  app,
}) => {
  test.setTimeout(90_000);
  await signUpAndSignIn(page, app);
  const { id } = await call(app, page, 'POST', '/missions', {
    title: 'Réparer la porte',
    steps: ['Changer la serrure'],
  });
  // The online start warms the open list and each open mission into the device cache.
  const warmed = page.waitForResponse((response) => new URL(response.url()).pathname === `/missions/${id}`);
  await page.reload();
  await (await warmed).finished();
  await app.service.stop();

  await page.reload();
  const banner = page.getByText(/^Hors connexion — dernières infos du \d\d:\d\d/);
  await expect(banner.first()).toBeVisible();
  await page.getByRole('button', { name: 'Mes missions' }).first().click();
  await page.getByRole('row').filter({ hasText: 'Réparer la porte' }).click();
  await expect(page.getByRole('heading', { name: 'Réparer la porte' })).toBeVisible();
  await expect(page.getByText('Il faut du réseau pour voir les envois.')).toBeVisible();
  await expect(page.getByText('Changer la serrure')).toBeVisible();

  await app.service.start();
  await expect(page.getByText('Il faut du réseau pour voir les envois.')).toBeHidden({ timeout: 20_000 });
  await expect(page.getByRole('heading', { name: 'Réparer la porte' })).toBeVisible();
});

test('a last day 61 days after the first is refused by the service; the mission saved is cancelled and reopened', async ({
  page,
  app,
}) => {
  await signUpAndSignIn(page, app);
  await page.getByRole('button', { name: 'Mes missions' }).first().click();
  await page.getByRole('button', { name: 'Nouvelle mission' }).click();
  await page.getByLabel('Titre').fill('Chantier de la grange');
  await page.getByLabel('Date prévue (facultative)').fill('2027-01-01');
  await page.getByLabel('Dernier jour (si plusieurs jours)').fill('2027-03-03');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Vérifiez les informations saisies.')).toBeVisible();

  // One day less is within the rule: saved, and the sheet shows the days it spans.
  await page.getByLabel('Dernier jour (si plusieurs jours)').fill('2027-03-02');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Enregistré.')).toBeVisible();
  const side = page.getByRole('region', { name: 'Mission' });
  await expect(side).toContainText('Vendredi 1er → mardi 2');

  // Cancelled after its question; never started, it reopens to do.
  await page.getByRole('button', { name: 'Annuler cette mission' }).click();
  await expect(page.getByText('Les salariés ne pourront plus rien y envoyer. Vous pourrez la rouvrir.')).toBeVisible();
  await page.getByRole('button', { name: 'Oui, annuler' }).click();
  await expect(side).toContainText('Annulée');
  await expect(page.getByRole('button', { name: 'Modifier' })).toHaveCount(0);
  await page.getByRole('button', { name: 'Rouvrir' }).click();
  await expect(side).toContainText('À faire');
  await expect(page.getByRole('button', { name: 'Marquer commencée' })).toBeVisible();
});
