// The home loading in Debian's Chromium against the real stand-in on loopback: from the first
// service request of a reload to the commit of the home, against
// the slowest single request of that loading (the Resource Timing of the page). The reads that
// do not depend on one another go out together, so the loading should take about two of its
// slowest call (the identity, then the rest at once), not the sum of twenty.
import { openSignedInApp } from '../common/chromiumApp.mjs';
import { answerCompanySetup, ownerCall } from '../quotes/longQuote.mjs';

const RUNS = 12;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const { page, service, token, close } = await openSignedInApp({ prefix: 'pelmar-bench-home-' });
try {
  const call = ownerCall(service.url, token);
  await answerCompanySetup(call);
  await call('POST', '/clients', { name: 'Martin', email: 'martin@example.fr', city: 'Lyon' });
  const runs = [];
  for (let i = 0; i < RUNS; i += 1) {
    await page.reload();
    await page.getByRole('heading', { name: 'Bonjour Camille' }).waitFor();
    runs.push(
      await page.evaluate((origin) => {
        // Up to the home's commit (the first real screen of the page), not the reads the home
        // screen itself makes once shown.
        const shown = performance.getEntriesByName('pelmar-first-commit')[0].startTime;
        const calls = performance
          .getEntriesByType('resource')
          .filter((e) => e.name.startsWith(origin) && e.initiatorType === 'fetch' && e.startTime < shown);
        const start = Math.min(...calls.map((e) => e.startTime));
        const timeline = calls.map((e) => `${(e.startTime - start).toFixed(0)}–${(e.responseEnd - start).toFixed(0)} ${e.name.slice(origin.length)}`);
        return { count: calls.length, home: shown - start, slowest: Math.max(...calls.map((e) => e.duration)), timeline };
      }, service.url),
    );
  }
  if (process.env.PELMAR_BENCH_TIMELINE) console.log(runs.at(-1).timeline.join('\n'));
  const ratios = runs.map((r) => r.home / r.slowest);
  console.log(`home loading, ${RUNS} reloads, ${runs[0].count} service calls each`);
  console.log(`first call to the home:    median ${median(runs.map((r) => r.home)).toFixed(1)} ms`);
  console.log(`slowest single call:       median ${median(runs.map((r) => r.slowest)).toFixed(1)} ms`);
  console.log(`ratio:                     median ${median(ratios).toFixed(2)}, max ${Math.max(...ratios).toFixed(2)} (goal: at most 2)`);
} finally {
  await close();
}
