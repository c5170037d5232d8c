// The shared layout rules at the smallest window: short fields as wide as what they hold, and
// the strip of deferred operations and notices never over the field being typed in, icons
// in the sidebar that assistive technology does not read.
import type { Page } from '@playwright/test';
import { expect, signUpAndSignIn, test } from './harness/fixtures';

/** The sized fields of the page wider than their characters allow (one more for the caret, and their box). */
async function fieldsTooWide(page: Page): Promise<{ sized: number; tooWide: string[] }> {
  return page.evaluate(() => {
    const measure = document.createElement('canvas').getContext('2d');
    if (!measure) throw new Error('no canvas');
    const tooWide: string[] = [];
    let sized = 0;
    for (const field of document.querySelectorAll<HTMLElement>('.ui-field[data-size]')) {
      const size = field.dataset.size;
      const input = field.querySelector<HTMLElement>('input, select, textarea');
      if (size === 'full' || !input) continue;
      sized += 1;
      const style = getComputedStyle(input);
      measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
      const ch = measure.measureText('0').width;
      const px = (name: string) => parseFloat(style.getPropertyValue(name));
      const box = px('padding-left') + px('padding-right') + px('border-left-width') + px('border-right-width');
      const arrow = input.tagName === 'SELECT' ? 28 : 0;
      const limit = (Number(size) + 1) * ch + box + arrow + 1;
      const width = input.getBoundingClientRect().width;
      if (width > limit)
        tooWide.push(`${field.textContent?.trim()}: ${Math.round(width)} px > ${Math.round(limit)} px`);
    }
    return { sized, tooWide };
  });
}

/** Puts the last field of the page at the bottom of what shows, focuses it, and tells whether the strip covers it. */
async function stripOverFocusedField(page: Page): Promise<boolean> {
  return page.evaluate(() => {
    const fields = [...document.querySelectorAll<HTMLElement>('main .ui-field__input')];
    const field = fields[fields.length - 1];
    const strip = document.querySelector('[data-testid="undo-bar"]');
    if (!field || !strip) throw new Error('no field or no strip');
    field.scrollIntoView({ block: 'end' });
    field.focus();
    const a = field.getBoundingClientRect();
    const b = strip.getBoundingClientRect();
    // Scroll positions are whole pixels: a shared edge is not an overlap.
    const over = (from: number, to: number, start: number, end: number) =>
      Math.min(to, end) - Math.max(from, start) > 1;
    return over(a.left, a.right, b.left, b.right) && over(a.top, a.bottom, b.top, b.bottom);
  });
}

test('sidebar icons are decorative, short fields keep their size, the strip never covers the focused field, at 1024 × 700', async ({
  page,
  app,
}) => {
  await page.setViewportSize({ width: 1024, height: 700 });
  await signUpAndSignIn(page, app);
  // Every sidebar entry has its icon, hidden from assistive technology (the label says it).
  const entries = page.locator('.sidebar button.sidebar__entry');
  await expect(entries.first()).toBeVisible();
  expect(await entries.count()).toBeGreaterThan(10);
  await expect(entries.locator('svg[aria-hidden="true"]')).toHaveCount(await entries.count());

  const forms: { open: () => Promise<void>; screen: string }[] = [
    {
      screen: 'devis-brouillon',
      open: async () => {
        await page.getByRole('button', { name: 'Mes devis' }).click();
        await page.getByRole('button', { name: 'Nouveau devis' }).click();
      },
    },
    {
      screen: 'client-nouveau',
      open: async () => {
        await page.getByRole('button', { name: 'Mes clients' }).click();
        await page.getByRole('button', { name: 'Nouveau client' }).click();
      },
    },
    {
      screen: 'reglages-devis',
      open: async () => {
        await page.getByRole('button', { name: 'Réglages', exact: true }).click();
        await page.getByRole('row', { name: 'Réglages des devis' }).click();
      },
    },
    {
      screen: 'reglages-factures',
      open: async () => {
        await page.getByRole('button', { name: 'Réglages', exact: true }).click();
        await page.getByRole('row', { name: 'Réglages des factures' }).click();
      },
    },
  ];
  for (const form of forms) {
    await form.open();
    await expect(page.locator(`[data-screen="${form.screen}"] .ui-field`).first()).toBeVisible();
    const { sized, tooWide } = await fieldsTooWide(page);
    expect(sized, form.screen).toBeGreaterThan(0);
    expect(tooWide, form.screen).toEqual([]);
  }

  // A reception waits on the strip while the article's form is open again.
  await page.getByRole('button', { name: 'Mon catalogue' }).click();
  await page.getByRole('button', { name: 'Ajouter' }).click();
  await page.getByLabel('Nom').fill('Robinet');
  await page.getByLabel('Prix de vente HT (€) par pièce').fill('14,9');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  expect((await fieldsTooWide(page)).tooWide).toEqual([]);
  await page.getByRole('button', { name: 'Réception' }).click();
  await page.getByLabel('Combien en avez-vous reçu ? (pièces)').fill('10');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Enregistrement programmé')).toBeVisible();
  expect(await stripOverFocusedField(page)).toBe(false);
  // Then its notice, in the same place.
  await expect(page.getByText('Enregistré.', { exact: true })).toBeVisible({ timeout: 10_000 });
  expect(await stripOverFocusedField(page)).toBe(false);
});
