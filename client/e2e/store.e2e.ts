// The device store on the browser's real indexed database: records survive a
// reload, writes to one draft serialise, and two windows never replay at once.
import { expect, test, type Page } from '@playwright/test';
import { serveFixturePages, type FixturePages } from './harness/fixturePages';

type StoreTest = {
  seed(): Promise<void>;
  read(): Promise<{ notes: unknown[]; blobText: string | null; blobType: string | null }>;
  concurrentModify(count: number): Promise<number>;
  passes(count: number): Promise<[number, number][]>;
  lockAvailable(): boolean;
};
declare global {
  interface Window {
    storeTest: StoreTest;
  }
}

let pages: FixturePages | undefined;
let pageUrl: string;

test.beforeAll(async () => {
  pages = await serveFixturePages();
  pageUrl = pages.url('/e2e/fixtures/store/index.html');
});

test.afterAll(async () => {
  await pages?.close();
});

async function openPage(page: Page): Promise<void> {
  await page.goto(pageUrl);
  await expect(page).toHaveTitle('prêt');
}

test('drafts and captures survive a reload, content included', async ({ page }) => {
  await openPage(page);
  await page.evaluate(() => window.storeTest.seed());
  await page.reload();
  await expect(page).toHaveTitle('prêt');
  expect(await page.evaluate(() => window.storeTest.read())).toEqual({
    notes: ['chantier rue Haute'],
    blobText: 'note vocale',
    blobType: 'audio/webm',
  });
});

test('concurrent changes of one draft apply one after the other', async ({ page }) => {
  await openPage(page);
  expect(await page.evaluate(() => window.storeTest.concurrentModify(25))).toBe(25);
});

test('two windows never run a pass at the same time', async ({ context }) => {
  const [first, second] = [await context.newPage(), await context.newPage()];
  await Promise.all([openPage(first), openPage(second)]);
  expect(await first.evaluate(() => window.storeTest.lockAvailable())).toBe(true);
  const [a, b] = await Promise.all([
    first.evaluate(() => window.storeTest.passes(4)),
    second.evaluate(() => window.storeTest.passes(4)),
  ]);
  expect(a.length).toBeGreaterThanOrEqual(4);
  expect(b.length).toBeGreaterThanOrEqual(4);
  const overlapping = a.filter(([start, end]) => b.some(([s, e]) => start < e && s < end));
  expect(overlapping).toEqual([]);
});
