// The quotes list holding 2 000 quotes, in Debian's Chromium on the production build against
// the real stand-in: the time from the press on "Mes devis" to the first rows drawn (the list
// read from the service and its answer checked included), then 60 keystrokes in its search
// field (the same figures as the typing bench).
import { openSignedInApp } from '../common/chromiumApp.mjs';
import { keystrokeStats, timeKeystrokes } from '../common/keystrokes.mjs';
import { answerCompanySetup, ownerCall } from './longQuote.mjs';

const COUNT = 2000;
const { page, service, token, close } = await openSignedInApp({ prefix: 'pelmar-bench-list-' });
try {
  const call = ownerCall(service.url, token);
  await answerCompanySetup(call);
  const client = await call('POST', '/clients', { name: 'Martin Dupuis', city: 'Lyon' });
  const line = { catalogItemId: null, label: 'Pose', unit: 'HEURE', qtyMilli: 1500, unitPriceCents: 4500, vatCategory: 'NORMAL' };
  for (let i = 0; i < COUNT; i += 25) {
    await Promise.all(
      Array.from({ length: 25 }, () =>
        call('POST', '/quotes', {
          clientId: client.id, site: null, note: null, validityDays: 30, depositBp: null, lines: [line],
          editedAt: new Date().toISOString(), baseEditedAt: null, localDraftId: crypto.randomUUID(),
        }),
      ),
    );
  }
  const started = performance.now();
  const listed = await call('GET', '/quotes');
  console.log(`GET /quotes alone (${listed.quotes.length} quotes): ${(performance.now() - started).toFixed(0)} ms`);
  const firstRows = [];
  for (let run = 0; run < 5; run += 1) {
    await page.reload();
    await page.getByRole('heading', { name: 'Bonjour Camille' }).waitFor();
    await page.evaluate(() => {
      window.listShown = new Promise((resolve) => {
        document.addEventListener('click', () => {
          const start = performance.now();
          const poll = () => (document.querySelector('[role="row"]') ? resolve(performance.now() - start) : requestAnimationFrame(poll));
          requestAnimationFrame(poll);
        }, { capture: true, once: true });
      });
    });
    await page.getByRole('button', { name: 'Mes devis', exact: true }).click();
    firstRows.push(await page.evaluate(() => window.listShown));
  }
  firstRows.sort((a, b) => a - b);
  console.log(`quotes list, ${COUNT} quotes, ${await page.getByRole('row').count()} rows drawn`);
  console.log(`press to first rows: median ${firstRows[2].toFixed(1)} ms, max ${firstRows[4].toFixed(1)} ms (5 runs)`);
  const times = await timeKeystrokes(page, page.getByLabel('Rechercher un devis'));
  console.log(`search keystroke, script to committed render: ${keystrokeStats(times, 'script')}`);
  console.log(`search keystroke, handled in all:             ${keystrokeStats(times, 'handled')}`);
  console.log(`search keystroke, key event to next frame:    ${keystrokeStats(times, 'frame')}`);
} finally {
  await close();
}
