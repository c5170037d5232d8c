// The catalog and its stock end to end against the real stand-in: an article and a
// service, receptions held on the strip (one cancelled in time), a recount, the history.
import { expect, signUpAndSignIn, test } from './harness/fixtures';
import { serviceCall as call } from './harness/owner';
import { requestsTo } from './harness/requests';

test('an article receives stock, a cancelled reception records nothing, a recount corrects it, the history shows both', async ({
  page,
  app,
}) => {
  await signUpAndSignIn(page, app);
  await page.getByRole('button', { name: 'Mon catalogue' }).click();
  await expect(
    page.getByText('Votre catalogue est vide. Ajoutez ce que vous vendez : articles en stock et prestations.'),
  ).toBeVisible();

  await page.getByRole('button', { name: 'Ajouter' }).click();
  await page.getByLabel('Nom').fill('Robinet');
  await page.getByLabel('Prix de vente HT (€) par pièce').fill('1 000 000,01');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByRole('alert')).toHaveText('Un prix ne peut pas dépasser 1 000 000 €.');
  await page.getByLabel('Prix de vente HT (€) par pièce').fill('14,9');
  await expect(page.getByText('Taux de la métropole, en attendant que vous confirmiez vos taux.')).toBeVisible();
  await page.getByRole('button', { name: 'Enregistrer' }).click();

  // A new article opens on its own form, ready for a first reception.
  await expect(page.getByText('Ajouté au catalogue.')).toBeVisible();
  await expect(page.getByRole('heading', { name: 'Robinet', level: 1 })).toBeVisible();
  await expect(page.getByText('En stock 0 pièce · Réservé 0 pièce')).toBeVisible();
  await expect(page.getByText('Épuisé')).toBeVisible();

  await page.getByRole('button', { name: 'Réception' }).click();
  const received = page.getByLabel('Combien en avez-vous reçu ? (pièces)');
  await received.fill('2,5');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByRole('alert')).toHaveText('Cette unité se compte en nombres entiers.');
  await received.fill('10');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Enregistrement programmé')).toBeVisible();
  await expect(page.getByRole('button', { name: 'Annuler (5 s)' })).toBeVisible();
  // At the deadline the reception is sent and the open form takes the answer.
  await expect(page.getByText('Disponible : 10 pièces')).toBeVisible({ timeout: 10_000 });
  await expect(page.getByText('En stock 10 pièces · Réservé 0 pièce')).toBeVisible();

  // A second reception cancelled within the 5 seconds sends nothing, even once they are over.
  await page.clock.install();
  const receptions = requestsTo(page, 'POST', /^\/catalog\/[^/]+\/reception$/);
  await page.getByRole('button', { name: 'Réception' }).click();
  await received.fill('5');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await page.getByRole('button', { name: /^Annuler \(\d s\)$/ }).click();
  await expect(page.getByText("Annulé : rien n'a été enregistré.")).toBeVisible();
  // The page's clock past the deadline: a reception still held would have been sent meanwhile.
  await page.clock.runFor(5_500);
  expect(receptions).toEqual([]);
  await expect(page.getByText('En stock 10 pièces · Réservé 0 pièce')).toBeVisible();
  const [robinet] = (await call(app, page, 'GET', '/catalog')).items;
  expect(robinet.stock.physicalMilli).toBe(10_000);

  await page.getByRole('button', { name: "J'ai recompté" }).click();
  await expect(page.getByText("Enregistré aujourd'hui : 10 pièces")).toBeVisible();
  await page.getByLabel('Combien en avez-vous vraiment ? (pièces)').fill('8');
  await expect(page.getByText('Écart : -2 pièces')).toBeVisible();
  await page.getByLabel('Note (facultatif)').fill('Deux cassés');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Disponible : 8 pièces')).toBeVisible({ timeout: 10_000 });

  await page.getByRole('button', { name: 'Historique' }).click();
  const lines = page.getByRole('list', { name: 'Mouvements' }).getByRole('listitem');
  await expect(lines).toHaveCount(2);
  await expect(lines.nth(0)).toHaveText(/^\d{2}\/\d{2} — Recompte : -2 pièces — CamilleDeux cassés$/);
  await expect(lines.nth(1)).toHaveText(/^\d{2}\/\d{2} — Réception : \+10 pièces — Camille$/);

  // A service beside it: never stocked.
  await page.getByRole('button', { name: 'Mon catalogue' }).click();
  await page.getByRole('button', { name: 'Ajouter' }).click();
  await page.getByText("Une prestation (main-d'œuvre, forfait…)", { exact: true }).click();
  await page.getByLabel('Nom').fill('Pose');
  await page.getByLabel('Unité').selectOption({ label: 'heure' });
  await expect(page.getByLabel('Délai pour en recevoir (jours, facultatif)')).toHaveCount(0);
  await expect(page.getByText('Durée habituelle', { exact: false })).toHaveCount(0);
  await page.getByLabel('Prix de vente HT (€) par heure').fill('45');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByRole('heading', { name: 'Mon catalogue', level: 1 })).toBeVisible();
  await expect(page.getByRole('row', { name: /Pose/ })).toContainText('Prestation · heure');
  await expect(page.getByRole('row', { name: /Robinet/ })).toContainText('14,90 € HT');
  await expect(page.getByRole('row', { name: /Robinet/ })).toContainText('Disponible : 8 pièces');
  await page.getByRole('searchbox', { name: 'Rechercher…' }).fill('rob');
  await expect(page.getByRole('row')).toHaveCount(1);
  await page.getByRole('searchbox', { name: 'Rechercher…' }).fill('clou');
  await expect(page.getByText('Rien ne correspond à « clou ».')).toBeVisible();
});

test('the usual services of onboarding are taken over once each', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  // What the onboarding journey records of the owner's working habits.
  const saved = await page.evaluate(async (url) => {
    const res = await fetch(`${url}/company/memory`, {
      method: 'PUT',
      headers: {
        authorization: `Bearer ${localStorage.getItem('pelmar.session')}`,
        'content-type': 'application/json',
      },
      body: JSON.stringify({
        offers: [
          { label: 'Pose', usualPriceCents: 9000 },
          { label: 'pose ', usualPriceCents: 5000 },
          { label: 'Dépannage', usualPriceCents: null },
        ],
      }),
    });
    return res.status;
  }, app.service.url);
  expect(saved).toBeLessThan(300);

  await page.getByRole('button', { name: 'Mon catalogue' }).click();
  await page.getByRole('button', { name: 'Reprendre mes 2 prestations' }).click();
  await expect(page.getByRole('heading', { name: 'Reprendre mes prestations', level: 1 })).toBeVisible();
  const pose = page.getByRole('checkbox', { name: 'Pose — 90,00 €' });
  const repair = page.getByRole('checkbox', { name: 'Dépannage — sans prix (0 €, à compléter ensuite)' });
  await expect(pose).toBeChecked();
  await expect(repair).not.toBeChecked();
  await page.getByText('Dépannage — sans prix (0 €, à compléter ensuite)').click();
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Prestations ajoutées.')).toBeVisible();
  await expect(page.getByRole('row')).toHaveCount(2);
  await expect(page.getByRole('row', { name: /Pose/ })).toContainText('90,00 € HT');
  await expect(page.getByRole('row', { name: /Dépannage/ })).toContainText('Prestation · forfait');
});

test('a reception the service recorded says so, even when its answer cannot be read', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  const item = await call(app, page, 'POST', '/catalog', {
    kind: 'ARTICLE',
    label: 'Robinet',
    reference: null,
    unit: 'PIECE',
    unitPriceCents: 1490,
    vatCategory: 'NORMAL',
    purchasePriceCents: null,
  });
  // The service records the reception; its answer reaches the page in a shape the program does not know.
  await page.route('**/catalog/*/reception', async (route) => {
    const response = await route.fetch();
    await route.fulfill({ response, json: { ...(await response.json()), stock: { state: 'NOUVEL_ETAT' } } });
  });
  await page.getByRole('button', { name: 'Mon catalogue' }).click();
  await page.getByRole('row', { name: /Robinet/ }).click();
  await page.getByRole('button', { name: 'Réception' }).click();
  await page.getByLabel('Combien en avez-vous reçu ? (pièces)').fill('3');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Enregistrement programmé')).toBeVisible();
  await expect(page.getByText('Enregistré.', { exact: true })).toBeVisible({ timeout: 10_000 });
  const stock = (await call(app, page, 'GET', '/catalog')).items.find((i: { id: string }) => i.id === item.id).stock;
  expect(stock.physicalMilli).toBe(3000);
});
