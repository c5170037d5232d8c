// The PDF page view in Chromium on its test page, drawing invoices the real stand-in printed:
// its surface at twice the CSS width on a dense screen, redrawn on resize without an error,
// the points it reports, and a document replaced while still opening destroyed once it opens.
import type { Page } from '@playwright/test';
import { serveFixturePages, type FixturePages } from './harness/fixturePages';
import { expect, test, type App } from './harness/fixtures';
import { addVatNumber, completeClient, oneLineInvoice, serviceToday } from './harness/invoicing';
import { ownerReadyToSign, serviceCall as call } from './harness/owner';
import type { PdfFixture } from '../sales/pdf/testing/pdfFixture';

declare global {
  interface Window {
    pdfFixture: PdfFixture;
  }
}

let pages: FixturePages | undefined;

test.beforeAll(async () => {
  pages = await serveFixturePages();
});

test.afterAll(async () => {
  await pages?.close();
});

/** An invoice issued on the service for one line, and the PDF it printed, as base64. */
async function issuedPdf(app: App, page: Page, clientId: string, label: string): Promise<string> {
  const today = await serviceToday(app, page);
  const draft = await call(app, page, 'POST', '/invoices', oneLineInvoice(clientId, today, label));
  const read = await call(app, page, 'GET', `/invoices/${draft.id}`);
  await call(app, page, 'POST', `/invoices/${draft.id}/issue`, {
    updatedAt: read.updatedAt,
    totalTtcCents: read.totalTtcCents,
  });
  const token = await page.evaluate(() => localStorage.getItem('pelmar.session'));
  const res = await fetch(`${app.service.url}/invoices/${draft.id}/pdf`, {
    headers: { authorization: `Bearer ${token}` },
  });
  expect(res.status).toBe(200);
  return Buffer.from(await res.arrayBuffer()).toString('base64');
}

const canvasWidth = (page: Page) => page.locator('canvas').evaluate((c: HTMLCanvasElement) => c.width);
/** Whether the surface holds ink: some pixel darker than the white page. */
const inked = (page: Page) =>
  page.locator('canvas').evaluate((c: HTMLCanvasElement) => {
    const data = c.getContext('2d')!.getImageData(0, 0, c.width, c.height).data;
    for (let i = 0; i < data.length; i += 4) if (data[i]! < 128 && data[i + 3]! > 0) return true;
    return false;
  });

test('the page view draws an invoice to its width, reports points, and drops a document replaced while opening', async ({
  page,
  app,
  browser,
}) => {
  test.setTimeout(120_000);
  await ownerReadyToSign(page, app);
  await addVatNumber(app, page);
  const client = await completeClient(app, page);
  const first = await issuedPdf(app, page, client.id, 'Pose de la rampe');
  const second = await issuedPdf(app, page, client.id, 'Réglage des volets');

  const dense = await browser.newContext({ deviceScaleFactor: 3, viewport: { width: 1000, height: 1400 } });
  try {
    const view = await dense.newPage();
    await view.goto(pages!.url('/sales/pdf/testing/page.html'));
    await expect(view).toHaveTitle('prêt');

    // 600 CSS pixels on a density-3 screen: a surface 1 200 pixels wide, inked.
    await view.evaluate((b64) => window.pdfFixture.show(b64), first);
    const box = view.getByRole('button', { name: 'Page 1 du document' });
    await expect(box).toBeVisible();
    await expect.poll(() => canvasWidth(view)).toBe(1200);
    await expect.poll(() => inked(view)).toBe(true);
    await expect(box.getByText('Signature, tampon et date')).toBeVisible();

    // Resized: drawn again at the new width, the drawing it replaced cancelled without an error.
    // Each new width while the drawing of the last is still under way.
    await view.evaluate(() => window.pdfFixture.holdDrawings());
    for (const [width, held] of [
      [450, 1],
      [520, 2],
      [400, 3],
    ] as const) {
      await view.evaluate((w) => window.pdfFixture.setWidth(w), width);
      await expect.poll(() => view.evaluate(() => window.pdfFixture.heldDrawings())).toBe(held);
    }
    await view.evaluate(() => window.pdfFixture.releaseDrawings());
    await expect.poll(() => canvasWidth(view)).toBe(800);
    await expect.poll(() => inked(view)).toBe(true);
    await expect(view.getByText("Impossible d'afficher cette page.")).toHaveCount(0);

    // The corners report 0 and 1; Enter reports the usual place of a signature.
    const at = (await box.boundingBox())!;
    await view.mouse.click(at.x + 0.2, at.y + 0.2);
    await view.mouse.click(at.x + at.width - 0.2, at.y + at.height - 0.2);
    await box.focus();
    await view.keyboard.press('Enter');
    const points = await view.evaluate(() => window.pdfFixture.points());
    expect(points).toHaveLength(3);
    expect(points[0]!.x).toBeCloseTo(0, 2);
    expect(points[0]!.y).toBeCloseTo(0, 2);
    expect(points[1]!.x).toBeCloseTo(1, 2);
    expect(points[1]!.y).toBeCloseTo(1, 2);
    expect(points[2]).toEqual({ x: 0.75, y: 0.88 });
    for (const p of points) for (const v of [p.x, p.y]) expect(v >= 0 && v <= 1).toBe(true);

    // A document replaced while it opens is destroyed as soon as it has opened; the other shows.
    expect(await view.evaluate(() => window.pdfFixture.opened())).toBe(1);
    await view.evaluate((b64) => window.pdfFixture.show(b64, { held: true }), second);
    await view.evaluate((b64) => window.pdfFixture.show(b64), first);
    await expect.poll(() => view.evaluate(() => window.pdfFixture.opened())).toBe(2);
    // The first document was destroyed when the held opening replaced it.
    expect(await view.evaluate(() => window.pdfFixture.destroyed())).toBe(1);
    await view.evaluate(() => window.pdfFixture.release());
    await expect.poll(() => view.evaluate(() => window.pdfFixture.opened())).toBe(3);
    await expect.poll(() => view.evaluate(() => window.pdfFixture.destroyed())).toBe(2);
    await expect.poll(() => inked(view)).toBe(true);
  } finally {
    await dense.close();
  }
});
