// The desktop host offers no downloads: the browser build of the same interface does. A page
// of that build, signed in as the test's owner, for what only it offers.
import type { Browser, BrowserContext, Page } from '@playwright/test';
import type { App } from './fixtures';

export async function browserBuildPage(
  app: App,
  page: Page,
  browser: Browser,
): Promise<{ page: Page; context: BrowserContext }> {
  const token = await page.evaluate(() => localStorage.getItem('pelmar.session'));
  const context = await browser.newContext();
  await context.addInitScript((t) => localStorage.setItem('pelmar.session', String(t)), token);
  const opened = await context.newPage();
  await opened.goto(app.origin);
  return { page: opened, context };
}
