// Typing in the quote editor holding 200 lines, in Debian's Chromium on the
// production build against the real stand-in: each keystroke in a line's price
// re-renders the editor (its row and the live totals) and restarts the autosave
// delay. Measured per keystroke: the script from the input event to React's
// committed render, the style and layout after it, and the key event to the
// next animation frame. 60 keystrokes into line 100.
import { openSignedInApp } from '../common/chromiumApp.mjs';
import { keystrokeStats, timeKeystrokes } from '../common/keystrokes.mjs';
import { ownerCall, seedLongQuote } from './longQuote.mjs';

const { page, service, token, close } = await openSignedInApp({ prefix: 'pelmar-bench-typing-' });
try {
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
  await close();
}
