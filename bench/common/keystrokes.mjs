// Times keystrokes typed into a field of a page (Chromium, or the host's web view): for each key, the script work from
// the input event to React's committed render (a capture-phase listener on window runs before
// React's root listener, the bubble phase after its microtask render), the style and layout
// forced right after, and the time from the key event to the next animation frame.

/** Runs in the page: from then on, each key typed adds one record to `window.keyTimes`. */
export function installKeyTimer() {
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
}

/** Types 60 keys (a digit, then Backspace, and so on) into `field` and returns one record a key. */
export async function timeKeystrokes(page, field) {
  await page.evaluate(installKeyTimer);
  await field.click();
  await field.press('End');
  for (let i = 0; i < 60; i += 1) {
    await page.keyboard.press(i % 2 === 0 ? '5' : 'Backspace');
    await page.waitForTimeout(40);
  }
  return page.evaluate(() => window.keyTimes);
}

/** "median … ms, p95 … ms, max … ms" of one figure of the records. */
export function keystrokeStats(times, figure) {
  const v = times.map((t) => t[figure]).sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))].toFixed(1);
  return `median ${at(0.5)} ms, p95 ${at(0.95)} ms, max ${v.at(-1).toFixed(1)} ms`;
}
