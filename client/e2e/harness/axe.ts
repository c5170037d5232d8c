// The automated accessibility pass (axe-core, experimental rules included) over the screen
// shown, and every disabled button saying why: what it finds is added to `found`, named by
// the screen.
import AxeBuilder from '@axe-core/playwright';
import { expect, type Page } from '@playwright/test';
import { disabledWithoutReason } from './disabledButtons';

export type Found = { screen: string; rule: string; targets: string[] };

export async function audit(page: Page, screen: string, found: Found[]): Promise<void> {
  // The screen is drawn once its heading is there and nothing is loading.
  await expect(page.locator('main h1').first()).toBeVisible();
  await expect(page.locator('[aria-busy="true"]')).toHaveCount(0);
  const results = await new AxeBuilder({ page })
    .options({ rules: { 'label-content-name-mismatch': { enabled: true } } })
    .analyze();
  for (const v of results.violations) {
    found.push({ screen, rule: v.id, targets: v.nodes.map((n) => n.target.join(' ')) });
  }
  const silent = await disabledWithoutReason(page);
  if (silent.length > 0) found.push({ screen, rule: 'disabled-without-reason', targets: silent });
}
