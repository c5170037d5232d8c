// The line editor in Chromium: lines stay text while typed, values come out only
// when every line passes, and the totals follow each keystroke.
import { expect, test, type Page } from '@playwright/test';
import { serveFixturePages, type FixturePages } from './harness/fixturePages';
import type { LinesFixture } from '../sales/lines/testing/linesFixture';

declare global {
  interface Window {
    linesFixture: LinesFixture;
  }
}

let pages: FixturePages | undefined;
let base: string;

test.beforeAll(async () => {
  pages = await serveFixturePages();
  base = pages.url('/sales/lines/testing/editor.html');
});

test.afterAll(async () => {
  await pages?.close();
});

async function open(page: Page, query = ''): Promise<void> {
  await page.goto(`${base}${query}`);
  await expect(page).toHaveTitle('prêt');
}

const inputs = (page: Page) => page.evaluate(() => window.linesFixture.inputs());
const totals = (page: Page) => page.getByRole('region', { name: 'Totaux' });

test('a free line typed in French becomes its values, with live totals', async ({ page }) => {
  await open(page);
  await expect(page.getByText("Aucune ligne pour l'instant.")).toBeVisible();
  await page.getByRole('button', { name: '+ Ligne libre' }).click();
  const line = page.getByRole('group', { name: 'Ligne 1' });
  // A new line waits for the user before it complains.
  await expect(line.getByLabel('Désignation')).toBeFocused();
  await expect(line.getByText('Donnez une désignation.')).toHaveCount(0);
  await page.keyboard.type('x');
  await page.keyboard.press('Backspace');
  await expect(line.getByText('Donnez une désignation.')).toBeVisible();
  await expect(totals(page)).toContainText('Total HT—');

  await line.getByLabel('Désignation').fill('Pose de carrelage');
  await line.getByLabel('Unité').selectOption({ label: 'heure' });
  await line.getByLabel('Quantité').fill('1,5');
  await line.getByLabel('Prix HT (€)').fill('19,99');
  await expect(line.getByText('Total HT 29,99 €')).toBeVisible();
  await expect(totals(page)).toContainText('Total HT29,99 €');
  await expect(totals(page)).toContainText('TVA 20 %6,00 €');
  await expect(totals(page)).toContainText('Total TTC35,99 €');
  expect(await inputs(page)).toEqual({
    ok: true,
    lines: [
      {
        catalogItemId: null,
        label: 'Pose de carrelage',
        unit: 'HEURE',
        qtyMilli: 1500,
        unitPriceCents: 1999,
        vatCategory: 'NORMAL',
      },
    ],
  });

  // A whole-number unit given decimals: the line says why, the totals wait, nothing comes out.
  await line.getByLabel('Unité').selectOption({ label: 'pièce' });
  await expect(line.getByText('Cette unité se compte en nombres entiers.')).toBeVisible();
  await expect(totals(page)).toContainText('Total HT—');
  expect((await inputs(page)).ok).toBe(false);
  await line.getByLabel('Quantité').fill('2');
  await line.getByRole('button', { name: 'Retirer' }).click();
  await expect(page.getByText("Aucune ligne pour l'instant.")).toBeVisible();
});

test('a catalog item becomes a line with its unit, price and category', async ({ page }) => {
  await open(page);
  await page.getByRole('button', { name: '+ Ajouter depuis mon catalogue' }).click();
  await page.getByLabel('Rechercher…').fill('rm-1');
  await expect(page.getByRole('row')).toHaveCount(1);
  await expect(page.getByRole('row')).toContainText('14,90 € HT');
  await expect(page.getByRole('row')).toContainText('Disponible : 8 pièces');
  await page.getByRole('row', { name: 'Robinet mitigeur' }).click();
  await expect(page.getByLabel('Rechercher…')).toHaveCount(0);
  const line = page.getByRole('group', { name: 'Ligne 1' });
  await expect(line.getByLabel('Désignation')).toHaveValue('Robinet mitigeur');
  await expect(line.getByLabel('Prix HT (€)')).toHaveValue('14,90');
  await expect(line.getByLabel('Quantité')).toHaveValue('1');
  await expect(line.getByText('pièce', { exact: true })).toBeVisible();
  await expect(line.getByLabel('TVA')).toHaveValue('REDUIT');
  await expect(totals(page)).toContainText('TVA 5,50 %0,82 €');
});

test('from the keyboard alone: Enter in the last field adds a line, the catalog is taken with the arrows', async ({
  page,
}) => {
  await open(page);
  await page.getByRole('button', { name: '+ Ligne libre' }).focus();
  await page.keyboard.press('Enter');
  const first = page.getByRole('group', { name: 'Ligne 1' });
  await page.keyboard.type('Dépose');
  for (const [key, field] of [
    ['Tab', 'Quantité'],
    ['Tab', 'Unité'],
    ['Tab', 'Prix HT (€)'],
  ] as const) {
    await page.keyboard.press(key);
    await expect(first.getByLabel(field)).toBeFocused();
  }
  await page.keyboard.type('80');
  await page.keyboard.press('Tab');
  await expect(first.getByLabel('TVA')).toBeFocused();
  // Enter in the row's last field: a new line, its designation focused, no error yet.
  await page.keyboard.press('Enter');
  const second = page.getByRole('group', { name: 'Ligne 2' });
  await expect(second.getByLabel('Désignation')).toBeFocused();
  await expect(second.getByText('Donnez une désignation.')).toHaveCount(0);
  // Enter in the last field of a line that is not the last adds nothing.
  await first.getByLabel('TVA').focus();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('group', { name: /^Ligne \d+$/ })).toHaveCount(2);
  await second.getByRole('button', { name: 'Retirer' }).click();

  await page.getByRole('button', { name: '+ Ajouter depuis mon catalogue' }).focus();
  await page.keyboard.press('Enter');
  await expect(page.getByLabel('Rechercher…')).toBeFocused();
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await expect(page.getByRole('row', { name: 'Pose sanitaire' })).toBeFocused();
  await page.keyboard.press('Enter');
  await expect(page.getByRole('group', { name: 'Ligne 2' }).getByLabel('Désignation')).toHaveValue('Pose sanitaire');
  // Enter in the search field takes the first item it shows.
  await page.getByRole('button', { name: '+ Ajouter depuis mon catalogue' }).focus();
  await page.keyboard.press('Enter');
  await page.keyboard.type('robi');
  await page.keyboard.press('Enter');
  await expect(page.getByRole('group', { name: 'Ligne 3' }).getByLabel('Désignation')).toHaveValue('Robinet mitigeur');
  const out = await inputs(page);
  expect(out.ok && out.lines.map((l) => l.label)).toEqual(['Dépose', 'Pose sanitaire', 'Robinet mitigeur']);
});

test('saved lines come back as text and out as the same values', async ({ page }) => {
  await open(page, '?saved=1');
  const first = page.getByRole('group', { name: 'Ligne 1' });
  await expect(first.getByLabel('Quantité')).toHaveValue('1 234,5');
  await expect(first.getByLabel('Prix HT (€)')).toHaveValue('19,99');
  const result = await inputs(page);
  expect(result).toEqual({
    ok: true,
    lines: [
      {
        catalogItemId: null,
        label: 'Pose',
        unit: 'HEURE',
        qtyMilli: 1_234_500,
        unitPriceCents: 1999,
        vatCategory: 'NORMAL',
      },
      {
        catalogItemId: '00000000-0000-4000-8000-000000000001',
        label: 'Robinet mitigeur',
        unit: 'PIECE',
        qtyMilli: 2000,
        unitPriceCents: 1490,
        vatCategory: 'REDUIT',
      },
    ],
  });
});

test('200 lines: no more can be added, and typing in one still updates the totals', async ({ page }) => {
  await open(page, '?lines=200');
  await expect(page.getByRole('group', { name: 'Ligne 200' })).toBeVisible();
  await expect(page.getByRole('button', { name: '+ Ligne libre' })).toHaveCount(0);
  const before = await totals(page).textContent();
  await page.getByRole('group', { name: 'Ligne 100' }).getByLabel('Prix HT (€)').fill('1 000');
  await expect(totals(page)).not.toHaveText(before ?? '');
  expect((await inputs(page)).ok).toBe(true);
});
