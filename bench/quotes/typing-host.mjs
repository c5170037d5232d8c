// Typing in the quote editor holding 200 lines inside the real desktop host (the automation
// build, WebKitGTK, under the display it is given), driven through WebKitWebDriver so that the
// keys go through the web view's own input pipeline: the same 60 keystrokes into the price of
// line 100 and the same figures as bench/quotes/typing.mjs, which measures Chromium.
import { installKeyTimer, keystrokeStats } from '../common/keystrokes.mjs';
import { moduleServer } from '../common/moduleServer.mjs';
import { ownerCall, seedLongQuote } from './longQuote.mjs';

const vite = await moduleServer();
const { openHostSuite, closeHostSuite, signUpInHost } = await vite.ssrLoadModule('/e2e/host/hostSuite.ts');
const { press, waitForText, clickAt, xpathText } = await vite.ssrLoadModule('/e2e/host/pageScript.ts');
const { KEYS } = await vite.ssrLoadModule('/e2e/host/webdriver.ts');

const suite = await openHostSuite();
const { service, session } = suite;
try {
  await signUpInHost(suite, { organization: 'Banc', name: 'Camille' });
  await session.until(() => session.execute('return localStorage.getItem("pelmar.session")'), Boolean, 'the session');
  const token = await session.execute('return localStorage.getItem("pelmar.session")');
  await seedLongQuote(ownerCall(service.url, token));
  await session.refresh();
  await press(session, 'Mes devis');
  await clickAt(session, `//*[@role='row'][contains(., ${xpathText('Brouillon · Sans client')})]`);
  await waitForText(session, 'Ligne 200');
  const xpath = `//fieldset[@data-line='100']//*[@id=//fieldset[@data-line='100']//label[normalize-space()='Prix HT (€)']/@for]`;
  const field = await session.until(() => session.findElement('xpath', xpath), Boolean, 'the price of line 100');
  await session.execute(`(${installKeyTimer.toString()})()`);
  for (let i = 0; i < 60; i += 1) {
    await session.sendKeys(field, i % 2 === 0 ? '5' : KEYS.backspace);
    await new Promise((r) => setTimeout(r, 40));
  }
  await new Promise((r) => setTimeout(r, 200));
  const times = await session.execute('return window.keyTimes');
  console.log(`quote editor in the host, 200 lines, ${times.length} keystrokes in line 100`);
  console.log(`script to committed render: ${keystrokeStats(times, 'script')}`);
  console.log(`style and layout after it:  ${keystrokeStats(times, 'layout')}`);
  console.log(`handled in all:             ${keystrokeStats(times, 'handled')}`);
  console.log(`key event to next frame:    ${keystrokeStats(times, 'frame')}`);
} finally {
  await closeHostSuite(suite);
  await vite.close();
}
