// The interface as shipped (production build, in a folder of this run's own) served beside the
// real stand-in, in Debian's Chromium, with one owner signed up and signed in: the common start
// of the benches that measure screens in the browser.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { loadFromClient, moduleServer } from './moduleServer.mjs';

export async function openSignedInApp({ prefix = 'pelmar-bench-' } = {}) {
  const playwright = await loadFromClient('@playwright/test');
  const chromium = playwright.chromium ?? playwright.default?.chromium;
  const builtInterface = mkdtempSync(join(tmpdir(), prefix));
  process.env.PELMAR_E2E_DIST = builtInterface;
  delete process.env.PELMAR_E2E_SKIP_BUILD;
  const vite = await moduleServer();
  const { default: buildInterface } = await vite.ssrLoadModule('/e2e/harness/globalSetup.ts');
  const { serveInterface } = await vite.ssrLoadModule('/e2e/harness/staticServer.ts');
  const { TestService } = await vite.ssrLoadModule('/e2e/harness/service.ts');
  const { HOST_MARKER_SCRIPT } = await vite.ssrLoadModule('/e2e/harness/fixtures.ts');

  // The Vite server above marks the process as development; the interface is measured as shipped.
  process.env.NODE_ENV = 'production';
  buildInterface();
  const service = await TestService.create();
  const site = await serveInterface(service.url);
  await service.start(site.origin);
  const executablePath =
    process.env.PELMAR_CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({ executablePath, args: ['--disable-gpu', '--no-first-run'] });
  const close = async () => {
    await browser.close();
    await site.close();
    await service.dispose();
    await vite.close();
    rmSync(builtInterface, { recursive: true, force: true });
  };
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'fr-FR' });
    await context.addInitScript(HOST_MARKER_SCRIPT);
    const page = await context.newPage();
    const email = 'banc@example.fr';
    await page.goto(site.origin);
    await page.getByRole('button', { name: 'Créer mon compte' }).click();
    await page.getByLabel('Nom de votre entreprise').fill('Banc');
    await page.getByLabel('Votre prénom').fill('Camille');
    await page.getByLabel('Votre email').fill(email);
    await page.getByRole('button', { name: 'Créer mon compte' }).click();
    await page.getByText("Si un compte existe pour cet email, un code vient d'être envoyé.").waitFor();
    await page.getByLabel('Code reçu par email').fill(await service.signInCode(email));
    await page.getByRole('button', { name: 'Me connecter' }).click();
    await page.getByRole('navigation').first().waitFor();
    const token = await page.evaluate(() => localStorage.getItem('pelmar.session'));
    return { page, service, site, token, close };
  } catch (error) {
    await close();
    throw error;
  }
}
