import { expect, signUpAndSignIn, test } from './harness/fixtures';
import type { Page } from '@playwright/test';
import { ownerReadyToSign, serviceCall } from './harness/owner';

test('the sidebar follows the window width across 1024 pixels', async ({ page, app }) => {
  await signUpAndSignIn(page, app, { organization: 'Atelier Noor', name: 'Noor' });
  const sidebar = page.getByRole('navigation', { name: 'Navigation principale' });
  await expect(sidebar).toBeVisible();

  await page.setViewportSize({ width: 1000, height: 800 });
  await expect(sidebar).toHaveCount(0);
  await expect(page.getByText('PELMAR', { exact: true })).toBeVisible();
  // One column: the organisation under the greeting, and the area buttons.
  await expect(page.getByText('Atelier Noor')).toBeVisible();
  await page.getByRole('button', { name: 'Mon équipe' }).click();
  await expect(page.getByRole('heading', { name: 'Mon équipe' })).toBeVisible();
  await expect(page.getByRole('button', { name: 'Retour', exact: true })).toBeVisible();

  await page.setViewportSize({ width: 1280, height: 800 });
  await expect(sidebar).toBeVisible();
  await expect(page.getByRole('button', { name: 'Retour', exact: true })).toHaveCount(0);

  await page.setViewportSize({ width: 1000, height: 800 });
  await page.getByRole('button', { name: 'Retour', exact: true }).click();
  await expect(page.getByRole('heading', { name: 'Bonjour Noor' })).toBeVisible();
});

test('a settings screen opened from the settings list comes back to it', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  await page.getByRole('button', { name: 'Réglages' }).click();
  await expect(page.getByRole('heading', { name: 'Réglages' })).toBeVisible();
  await page.getByRole('row', { name: 'Réglages des factures' }).click();
  await expect(page.locator('[data-screen="reglages-factures"]')).toBeVisible();
  // The page's own back control shows in the one-column layout.
  await page.setViewportSize({ width: 1000, height: 800 });
  await page.getByRole('button', { name: 'Retour', exact: true }).click();
  await expect(page.getByRole('heading', { name: 'Réglages' })).toBeVisible();
});

test('Ctrl K is taken by the frame in the shell', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  await page.keyboard.press('Control+k');
  await expect(page.getByRole('dialog', { name: 'Rechercher', exact: true })).toBeVisible();
});

// Every amount or rate with its unit on the page that is drawn over more than one line.
async function brokenFigures(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const figure = /-?\d{1,3}(?: \d{3})*(?:,\d+)? (?:€|%)/g;
    const broken: string[] = [];
    const walker = document.createTreeWalker(document.querySelector('main')!, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (const match of (node.textContent ?? '').matchAll(figure)) {
        const range = document.createRange();
        range.setStart(node, match.index);
        range.setEnd(node, match.index + match[0].length);
        const tops = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
        if (tops.size > 1) broken.push(match[0]);
      }
    }
    return broken;
  });
}

test('at 1024 × 700 no amount or rate breaks across lines', async ({ page, app }) => {
  await page.setViewportSize({ width: 1024, height: 700 });
  await ownerReadyToSign(page, app);
  await serviceCall(app, page, 'POST', '/clients', { name: 'Durand', city: 'Paris' });
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  for (const [label, qty, price] of [
    ['Fourniture et pose d’un ballon d’eau chaude de 200 litres avec son groupe de sécurité', '1', '1234,56'],
    // A large total in the grid's narrow total column.
    ['Panneaux', '50', '99999,99'],
  ]) {
    await page.getByRole('button', { name: '+ Ligne libre' }).click();
    const line = page.getByRole('group', { name: /^Ligne \d+$/ }).last();
    await line.getByLabel('Désignation').fill(label!);
    await line.getByLabel('Quantité').fill(qty!);
    await line.getByLabel('Prix HT (€)').fill(price!);
  }
  await page.getByLabel('Acompte').selectOption({ label: '30 %' });
  await expect(page.getByText('Acompte à la commande')).toBeVisible();
  // The narrow window: the sidebar gives way to the one-column page.
  const shown: string[] = [];
  for (const width of [1024, 1100]) {
    await page.setViewportSize({ width, height: 700 });
    shown.push(...(await brokenFigures(page)));
  }
  await page.getByRole('button', { name: 'Retour à mes devis' }).click();
  await expect(page.getByRole('row')).toHaveCount(1);
  shown.push(...(await brokenFigures(page)));
  expect(shown).toEqual([]);
});
