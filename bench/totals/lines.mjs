// Builds the line-editor page (sales/lines/testing/editor.html) for production,
// opens it with 200 lines in Debian's Chromium and measures:
//  - one recomputation of the live totals (checkLine on every line, then the
//    totals engine), the work a keystroke triggers, median of 200 batches of 50;
//  - keystrokes typed into a price field of line 100: from the key event to the
//    end of the next animation frame (the render React does for it included),
//    median and 95th percentile of 60 keystrokes.
import { createServer as createHttpServer } from 'node:http';
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { keystrokeStats, timeKeystrokes } from '../common/keystrokes.mjs';

const clientDir = fileURLToPath(new URL('../../client/', import.meta.url));
const requireFromClient = createRequire(`${clientDir}package.json`);
const load = async (name) => import(pathToFileURL(requireFromClient.resolve(name)).href);
const { build } = await load('vite');
const playwright = await load('@playwright/test');
const chromium = playwright.chromium ?? playwright.default?.chromium;

const outDir = mkdtempSync(join(tmpdir(), 'pelmar-bench-lines-'));
await build({
  configFile: false,
  root: clientDir,
  logLevel: 'error',
  define: { __PELMAR_SERVICE_URL__: JSON.stringify('http://127.0.0.1:9'), __PELMAR_VERSION__: JSON.stringify('0.1.1') },
  build: { outDir, emptyOutDir: true, rollupOptions: { input: join(clientDir, 'sales/lines/testing/editor.html') } },
});

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };
const server = createHttpServer((req, res) => {
  try {
    const path = join(outDir, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const body = readFileSync(path);
    res.writeHead(200, { 'content-type': types[extname(path)] ?? 'application/octet-stream' });
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/sales/lines/testing/editor.html?lines=${process.env.LINES ?? 200}`;

const executablePath = process.env.PELMAR_CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({ executablePath, args: ['--disable-gpu', '--no-first-run'] });
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.goto(url);
  await page.waitForFunction(() => document.title === 'prêt');

  const totalsMs = await page.evaluate(() => {
    window.linesFixture.timeTotals(20); // warm-up
    return window.linesFixture.timeTotals(200);
  });

  const field = page.getByRole('group', { name: `Ligne ${Math.ceil(Number(process.env.LINES ?? 200) / 2)}` }).getByLabel('Prix HT (€)');
  const times = await timeKeystrokes(page, field);

  console.log(`totals of 200 lines, one recomputation (median of 200 batches of 50): ${totalsMs.toFixed(3)} ms`);
  console.log(`keystroke in the editor, script to committed render: ${keystrokeStats(times, 'script')} (${times.length} keys)`);
  console.log(`keystroke in the editor, style and layout after it: ${keystrokeStats(times, 'layout')}`);
  console.log(`keystroke in the editor, handled in all: ${keystrokeStats(times, 'handled')}`);
  console.log(`key event to the next animation frame (input pipeline of the test browser included): ${keystrokeStats(times, 'frame')}`);
} finally {
  await browser.close();
  server.close();
  rmSync(outDir, { recursive: true, force: true });
}
