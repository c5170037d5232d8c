// The interface runs under the desktop host's release content policy in these tests too: the
// page is served with it, naming the test's own service, and a breach fails the test.
import { releasePolicy } from './harness/contentPolicy';
import { expect, test } from './harness/fixtures';

test('the page carries the release policy of the host, which lets it reach its own service', async ({ page, app }) => {
  const response = await page.goto(`${app.origin}/accueil`);
  const policy = response?.headers()['content-security-policy'];
  expect(policy).toBe(await releasePolicy(app.service.url));
  expect(policy).toContain(`connect-src 'self' pelmar-ipc://localhost ${app.service.url} blob:;`);
  expect(policy).toContain("style-src 'self';");
  // Under it the interface starts and calls its service.
  await page.getByLabel('Votre email').fill(app.newEmail());
  const send = page.getByRole('button', { name: 'Recevoir mon code' });
  // Its buttons keep the touch behaviour that their library would otherwise add as an inline style
  // ("pan-x pan-y pinch-zoom", which Chromium reads back as "manipulation").
  expect(await send.evaluate((b) => getComputedStyle(b).touchAction)).toBe('manipulation');
  await send.click();
  await expect(page.getByText("Si un compte existe pour cet email, un code vient d'être envoyé.")).toBeVisible();
});

test('inline script and style planted in the page are refused, and the watch over every test sees each', async ({
  page,
  app,
  policy,
}) => {
  await page.goto(app.origin);
  await expect(page.getByRole('button', { name: 'Recevoir mon code' })).toBeVisible();
  const took = await page.evaluate(() => {
    const script = document.createElement('script');
    script.textContent = 'document.body.dataset.planted = "ran"';
    document.head.append(script);
    const sheet = document.createElement('style');
    sheet.textContent = 'body { outline: 3px solid rgb(255, 0, 0) }';
    document.head.append(sheet);
    document.body.setAttribute('style', 'color: rgb(0, 128, 0)');
    const shown = getComputedStyle(document.body);
    return {
      script: document.body.dataset.planted === 'ran',
      sheet: shown.outlineColor === 'rgb(255, 0, 0)',
      attribute: shown.color === 'rgb(0, 128, 0)',
    };
  });
  expect(took).toEqual({ script: false, sheet: false, attribute: false });
  await expect
    .poll(() =>
      policy
        .seen()
        .breaches.map((b) => b.directive)
        .sort(),
    )
    .toEqual(['script-src-elem', 'style-src-attr', 'style-src-elem']);
  await expect.poll(() => policy.seen().reports.length).toBe(3);
  // Caused on purpose here: any other test with these breaches fails.
  policy.take();
});
