// Typing in the quote editor holding 200 lines, in Debian's Chromium on the
// production build against the real stand-in: each keystroke in a line's price
// re-renders the editor (its row and the live totals) and restarts the autosave
// delay. Measured per keystroke: the script from the input event to React's
// committed render, the style and layout after it, and the key event to the
// next animation frame. 60 keystrokes into line 100.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { keystrokeStats, timeKeystrokes } from '../common/keystrokes.mjs';
import { loadFromClient, moduleServer } from '../common/moduleServer.mjs';
import { ownerCall, seedLongQuote } from './longQuote.mjs';

const playwright = await loadFromClient('@playwright/test');
const chromium = playwright.chromium ?? playwright.default?.chromium;

// The interface is built into a folder of this run's own, never into the browser tests' build.
const builtInterface = mkdtempSync(join(tmpdir(), 'pelmar-bench-typing-'));
process.env.PELMAR_E2E_DIST = builtInterface;
delete process.env.PELMAR_E2E_SKIP_BUILD;
const vite = await moduleServer();
const { default: buildInterface } = await vite.ssrLoadModule('/e2e/harness/globalSetup.ts');
const { serveInterface } = await vite.ssrLoadModule('/e2e/harness/staticServer.ts');
const { TestService } = await vite.ssrLoadModule('/e2e/harness/service.ts');
const { HOST_MARKER_SCRIPT } = await vite.ssrLoadModule('/e2e/harness/fixtures.ts');
const { execFileSync } = await import('node:child_process');

// The Vite server above marks the process as development; the interface is measured as shipped.
process.env.NODE_ENV = 'production';
buildInterface();
const service = await TestService.create();
const site = await serveInterface(service.url);
await service.start(site.origin);
const executablePath = process.env.PELMAR_CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({ executablePath, args: ['--disable-gpu', '--no-first-run'] });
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
  await seedLongQuote(ownerCall(service.url, token));
  await page.reload();
  await page.getByRole('button', { name: 'Mes devis' }).first().click();
  await page.getByRole('row').filter({ hasText: 'Brouillon · Sans client' }).click();
  const field = page.getByRole('group', { name: 'Ligne 100' }).getByLabel('Prix HT (€)');
  await field.waitFor();

  const times = await timeKeystrokes(page, field);
  console.log(`quote editor, 200 lines, ${times.length} keystrokes in line 100`);
  console.log(`script to committed render: ${keystrokeStats(times, 'script')}`);
  console.log(`style and layout after it:  ${keystrokeStats(times, 'layout')}`);
  console.log(`handled in all:             ${keystrokeStats(times, 'handled')}`);
  console.log(`key event to next frame:    ${keystrokeStats(times, 'frame')}`);
} finally {
  await browser.close();
  await site.close();
  await service.dispose();
  await vite.close();
  rmSync(builtInterface, { recursive: true, force: true });
}
