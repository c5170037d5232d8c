// Clients end to end against the real stand-in: create a business client with its
// SIREN, archive and restore it, then anonymise another for good; a client with an
// e-mail under way is anonymised only once it has left.
import { expect, signUpAndSignIn, test } from './harness/fixtures';
import { draftQuoteBody, ownerReadyToSign, serviceCall as call } from './harness/owner';

test('a business client is created with its SIREN, archived, restored, and an anonymised client stays so', async ({
  page,
  app,
}) => {
  await signUpAndSignIn(page, app);
  await page.getByRole('button', { name: 'Mes clients' }).click();
  await expect(page.getByText("Aucun client pour l'instant.")).toBeVisible();

  await page.getByRole('button', { name: 'Nouveau client' }).click();
  await page.getByRole('button', { name: 'Ajouter ce client' }).click();
  await expect(page.getByRole('alert')).toHaveText('Donnez le nom du client.');
  await page.getByLabel('Nom').fill('Dupont Rénovation');
  await page.getByText('Professionnel', { exact: true }).click();
  const siren = page.getByLabel('SIREN (facultatif, obligatoire sur les factures à partir du 01/09/2027)');
  await siren.fill('123 456 789');
  await page.getByRole('button', { name: 'Ajouter ce client' }).click();
  await expect(page.getByRole('alert')).toHaveText("Ce numéro SIREN n'est pas valable : il compte 9 chiffres.");
  await siren.fill('123 456 782');
  await page.getByLabel('Email (facultatif)').fill('Contact@Dupont.fr');
  await page.getByLabel('Code postal').fill('69001');
  await page.getByLabel('Ville').fill('Lyon');
  await page.getByRole('button', { name: 'Ajouter ce client' }).click();

  // A new client opens on its overview.
  await expect(page.getByRole('heading', { name: 'Dupont Rénovation', level: 1 })).toBeVisible();
  await expect(page.getByText('Fiche enregistrée.')).toBeVisible();
  await expect(page.getByText('contact@dupont.fr · 69001 Lyon')).toBeVisible();
  await expect(page.getByText("Rien pour ce client pour l'instant.")).toBeVisible();
  await expect(page.getByText('rien en attente')).toBeVisible();

  // Editing shows the stored SIREN, digits only.
  await page.getByRole('button', { name: 'Modifier' }).click();
  await expect(siren).toHaveValue('123456782');
  await page.getByRole('button', { name: 'Annuler' }).click();
  await expect(page.getByRole('heading', { name: 'Dupont Rénovation', level: 1 })).toBeVisible();

  await page.getByRole('button', { name: 'Archiver ce client' }).click();
  const dialog = page.getByRole('dialog');
  await expect(dialog).toContainText(
    'Dupont Rénovation ne vous sera plus proposé pour les nouveaux devis, factures, dossiers et missions.',
  );
  await dialog.getByRole('button', { name: 'Archiver' }).click();
  await expect(page.getByText('Client archivé.')).toBeVisible();
  await expect(page.getByText('Client archivé', { exact: true })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Ressortir ce client' })).toBeVisible();

  await page.getByRole('button', { name: 'Mes clients' }).click();
  await expect(page.getByText("Aucun client pour l'instant.")).toBeVisible();
  await page.getByRole('button', { name: 'Clients archivés' }).click();
  await page.getByRole('row', { name: 'Dupont Rénovation' }).click();
  await page.getByRole('button', { name: 'Ressortir ce client' }).click();
  await expect(page.getByText('Client ressorti.')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Nouveau devis' })).toBeVisible();

  // Anonymising: confirmed, then the overview offers nothing more.
  await page.getByRole('button', { name: 'Anonymiser ce client' }).click();
  await expect(page.getByRole('dialog')).toContainText('Ce geste est définitif.');
  await page.getByRole('dialog').getByRole('button', { name: 'Anonymiser' }).click();
  await expect(page.getByText('Client anonymisé.')).toBeVisible();
  await expect(page.getByText(/^Client anonymisé le \d{2}\/\d{2}\/\d{4}$/)).toBeVisible();
  for (const name of [
    'Modifier',
    'Anonymiser ce client',
    'Ressortir ce client',
    'Nouveau devis',
    'Archiver ce client',
  ]) {
    await expect(page.getByRole('button', { name })).toHaveCount(0);
  }
});

test('the list shows clients without activity by name, accents aside', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  for (const name of ['Eric', 'Émile']) {
    await page.getByRole('button', { name: 'Mes clients' }).click();
    await page.getByRole('button', { name: 'Nouveau client' }).click();
    await page.getByLabel('Nom').fill(name);
    await page.getByRole('button', { name: 'Ajouter ce client' }).click();
    await expect(page.getByRole('heading', { name, level: 1 })).toBeVisible();
  }
  await page.getByRole('button', { name: 'Mes clients' }).click();
  await expect(page.getByRole('row')).toHaveText([/Émile\s*Rien en cours/, /Eric\s*Rien en cours/]);
});

test('the overview lists the client’s quotes, all of them on asking', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  await page.getByRole('button', { name: 'Mes clients' }).click();
  await page.getByRole('button', { name: 'Nouveau client' }).click();
  await page.getByLabel('Nom').fill('Martin');
  await page.getByRole('button', { name: 'Ajouter ce client' }).click();
  await expect(page.getByRole('heading', { name: 'Martin', level: 1 })).toBeVisible();

  // Six quote drafts for this client, as the devices save them.
  const statuses = await page.evaluate(async (url) => {
    const token = localStorage.getItem('pelmar.session');
    const headers = { authorization: `Bearer ${token}`, 'content-type': 'application/json' };
    const clients = await (await fetch(`${url}/clients`, { headers })).json();
    const clientId = clients.clients[0].id;
    const out: number[] = [];
    for (let i = 0; i < 6; i += 1) {
      const res = await fetch(`${url}/quotes`, {
        method: 'POST',
        headers,
        body: JSON.stringify({
          clientId,
          site: null,
          note: null,
          validityDays: 30,
          depositBp: null,
          lines: [
            {
              catalogItemId: null,
              label: 'Pose',
              unit: 'HEURE',
              qtyMilli: 1500,
              unitPriceCents: 1999,
              vatCategory: 'NORMAL',
            },
          ],
          editedAt: new Date().toISOString(),
          baseEditedAt: null,
          localDraftId: crypto.randomUUID(),
        }),
      });
      out.push(res.status);
    }
    return out;
  }, app.service.url);
  expect(statuses).toEqual([200, 200, 200, 200, 200, 200]);

  await page.reload();
  await page.getByRole('button', { name: 'Mes clients' }).click();
  await page.getByRole('row', { name: /Martin/ }).click();
  await expect(page.getByRole('heading', { name: 'Devis (6)' })).toBeVisible();
  const quotes = page.getByRole('grid', { name: 'Devis' }).getByRole('row');
  await expect(quotes).toHaveCount(5);
  // 1,5 h at 19,99 €; the rates are still to confirm, so no VAT is counted yet.
  await expect(quotes.first()).toHaveText(/Devis en préparation\s*Brouillon · 29,99 €/);
  await page.getByRole('button', { name: 'Tout voir (6)' }).click();
  await expect(quotes).toHaveCount(6);
  await page.getByRole('button', { name: 'Voir moins' }).click();
  await expect(quotes).toHaveCount(5);
});

test('a client is not anonymised while an approved e-mail to them waits, and is once it has left', async ({
  page,
  app,
}) => {
  await ownerReadyToSign(page, app);
  const to = 'martine.lefevre@example.fr';
  const client = await call(app, page, 'POST', '/clients', { name: 'Martine Lefèvre', email: to });
  const draft = await call(app, page, 'POST', '/quotes', draftQuoteBody(client.id));
  const quote = await call(app, page, 'POST', `/quotes/${draft.id}/sign`, {
    updatedAt: draft.updatedAt,
    totalTtcCents: draft.totalTtcCents,
  });
  // Approved from another device: it leaves 8 seconds later, on the service's clock.
  const prepared = await call(app, page, 'POST', `/quotes/${quote.id}/email`, {
    to,
    subject: 'Votre devis',
    text: 'Bonjour',
    saveEmailOnClient: false,
  });
  await call(app, page, 'POST', `/actions/${prepared.actionId}/approve`, { payloadSha256: prepared.payloadSha256 });

  await page.getByRole('button', { name: 'Mes clients' }).click();
  await page.getByRole('row', { name: /Martine Lefèvre/ }).click();
  await page.getByRole('button', { name: 'Anonymiser ce client' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Anonymiser' }).click();
  await expect(page.getByText('Un envoi à ce client part en ce moment. Réessayez dans une minute.')).toBeVisible();
  await expect(page.getByRole('dialog')).toHaveCount(0);
  await expect(page.getByRole('heading', { name: 'Martine Lefèvre', level: 1 })).toBeVisible();
  await expect(page.getByText(to)).toBeVisible();

  await app.service.advanceClock(9_000);
  await app.service.runDueActions();
  expect((await app.service.lastMail(to)).subject).toBe('Votre devis');

  await page.getByRole('button', { name: 'Anonymiser ce client' }).click();
  await page.getByRole('dialog').getByRole('button', { name: 'Anonymiser' }).click();
  await expect(page.getByText('Client anonymisé.')).toBeVisible();
  await expect(page.getByText(to)).toHaveCount(0);
});

test('a refused client form marks the fields at fault and focuses the first', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  await page.getByRole('button', { name: 'Mes clients' }).click();
  await page.getByRole('button', { name: 'Nouveau client' }).click();
  await page.getByLabel('Nom').fill('Dupont');
  const email = page.getByLabel('Email (facultatif)');
  await email.fill('jean@dupont');
  await page.getByRole('button', { name: 'Ajouter ce client' }).click();
  await expect(email).toBeFocused();
  await expect(email).toHaveAttribute('aria-invalid', 'true');
  await expect(email).toHaveAccessibleDescription("Cette adresse email n'est pas valable.");
  await expect(page.getByRole('alert')).toHaveText("Cette adresse email n'est pas valable.");

  // What only the service refuses comes back at its field too, the summary above the form.
  await email.fill('jean@dupont.fr');
  await expect(email).not.toHaveAttribute('aria-invalid', 'true');
  const city = page.getByLabel('Ville');
  await city.fill('Lyon\u0007');
  await page.getByRole('button', { name: 'Ajouter ce client' }).click();
  await expect(page.getByRole('alert')).toHaveText('Vérifiez les informations saisies.');
  await expect(city).toBeFocused();
  await expect(city).toHaveAttribute('aria-invalid', 'true');
  await expect(city).toHaveAccessibleDescription(/.+/);
  await expect(email).not.toHaveAttribute('aria-invalid', 'true');
});

test('the clients list is searched by name, town or e-mail', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  for (const client of [
    { name: 'Durand', city: 'Paris' },
    { name: 'Martin Dupuis', city: 'Lyon', email: 'contact@dupuis.fr' },
    { name: 'Émile Roux', city: 'Lyon' },
  ]) {
    await call(app, page, 'POST', '/clients', client);
  }
  await page.getByRole('button', { name: 'Mes clients' }).click();
  await expect(page.getByRole('row')).toHaveCount(3);
  const search = page.getByLabel('Rechercher un client');
  for (const [query, names] of [
    ['lyon', ['Émile Roux', 'Martin Dupuis']],
    ['emile', ['Émile Roux']],
    ['dupuis.fr', ['Martin Dupuis']],
  ] as const) {
    await search.fill(query);
    await expect(page.getByRole('row')).toHaveText(names.map((n) => new RegExp(n)));
  }
  await search.fill('Marseille');
  await expect(page.getByText('Aucun client ne correspond.')).toBeVisible();
});
