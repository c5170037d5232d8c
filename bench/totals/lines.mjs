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

  // For each keystroke: the script work from the input event to React's committed render
  // (a window listener in the capture phase runs before React's root listener, and the bubble
  // phase after React's microtask render), then the style and layout of the page that follow
  // (forced right after), and the time from the key event to the next animation frame.
  await page.evaluate(() => {
    window.keyTimes = [];
    let key = 0;
    let input = 0;
    document.addEventListener('keydown', (event) => { key = event.timeStamp; }, true);
    window.addEventListener('input', () => { input = performance.now(); }, true);
    window.addEventListener('input', () => {
      const rendered = performance.now();
      void document.body.offsetHeight;
      const laidOut = performance.now();
      const from = key;
      requestAnimationFrame(() =>
        window.keyTimes.push({ script: rendered - input, layout: laidOut - rendered, handled: laidOut - input, frame: performance.now() - from }),
      );
    });
  });
  const field = page.getByRole('group', { name: `Ligne ${Math.ceil(Number(process.env.LINES ?? 200) / 2)}` }).getByLabel('Prix HT (€)');
  await field.click();
  await field.press('End');
  for (let i = 0; i < 60; i += 1) {
    await page.keyboard.press(i % 2 === 0 ? '5' : 'Backspace');
    await page.waitForTimeout(40);
  }
  const times = await page.evaluate(() => window.keyTimes);
  const stats = (values) => {
    const v = [...values].sort((a, b) => a - b);
    const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))].toFixed(1);
    return `median ${at(0.5)} ms, p95 ${at(0.95)} ms, max ${v.at(-1).toFixed(1)} ms`;
  };

  console.log(`totals of 200 lines, one recomputation (median of 200 batches of 50): ${totalsMs.toFixed(3)} ms`);
  console.log(`keystroke in the editor, script to committed render: ${stats(times.map((t) => t.script))} (${times.length} keys)`);
  console.log(`keystroke in the editor, style and layout after it: ${stats(times.map((t) => t.layout))}`);
  console.log(`keystroke in the editor, handled in all: ${stats(times.map((t) => t.handled))}`);
  console.log(`key event to the next animation frame (input pipeline of the test browser included): ${stats(times.map((t) => t.frame))}`);
} finally {
  await browser.close();
  server.close();
  rmSync(outDir, { recursive: true, force: true });
}
