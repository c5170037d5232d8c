import { expect, test } from '@playwright/test';
import { HostDriver, type WebDriverSession } from './webdriver';

// One host process per test file at a time: each opens the real window.
test.describe.configure({ mode: 'serial' });

let host: HostDriver;
let session: WebDriverSession;

test.beforeAll(async () => {
  host = new HostDriver();
  await host.start();
  session = await host.open();
});

test.afterAll(async () => {
  await host.end(session);
  await host.stop();
});

// Scripts below read what no WebDriver command reads: the document's state, the page's globals,
// its policy events and its storage.

test('serves the interface from the private origin with the host marker', async () => {
  await session.waitFor<string>('return document.readyState', (s) => s === 'complete');
  expect(await session.url()).toBe('pelmar://localhost/index.html');
  expect(await session.title()).toBe('Pelmar');
  expect(await session.attribute(await session.findElement('css selector', 'html'), 'lang')).toBe('fr');
  expect(await session.execute('return typeof globalThis.__PELMAR_HOST__')).toBe('object');
  // The interface's own script ran and mounted the busy page.
  await session.until(() => session.findElement('css selector', '#root > *'), Boolean, 'the mounted interface');
});

test('any route opens the page itself', async () => {
  await session.navigate('pelmar://localhost/accueil');
  await session.until(() => session.findElement('css selector', '#root'), Boolean, 'the page');
  expect(await session.execute('return typeof globalThis.__PELMAR_HOST__')).toBe('object');
});

test('the release policy blocks inline scripts', async () => {
  // An inline script that is let through runs as it is inserted; a refused one is reported.
  const result = await session.executeAsync<{ ran: boolean; violations: string[] }>(`
    const done = arguments[arguments.length - 1];
    const violations = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      violations.push(e.violatedDirective);
      done({ ran: window.__inlineRan === true, violations });
    });
    const s = document.createElement('script');
    s.textContent = 'window.__inlineRan = true';
    document.head.appendChild(s);
    if (window.__inlineRan === true) done({ ran: true, violations });
  `);
  expect(result.ran).toBe(false);
  expect(result.violations.some((d) => d.startsWith('script-src'))).toBe(true);
});

test('the window refuses to shrink below 1024 × 700', async () => {
  const start = await session.windowRect();
  expect([start.width, start.height]).toEqual([1280, 800]);
  await session.setWindowRect({ width: 800, height: 500 }).catch(() => undefined);
  const shrunk = await session.windowRect();
  expect(shrunk.width).toBeGreaterThanOrEqual(1024);
  expect(shrunk.height).toBeGreaterThanOrEqual(700);
  const grown = await session.setWindowRect({ width: 1600, height: 980 });
  expect(grown.width).toBe(1600);
});

test('local storage and the indexed database survive closing and reopening', async () => {
  const token = `jeton-${Date.now()}`;
  await session.executeAsync(
    `
    const [token, done] = [arguments[0], arguments[arguments.length - 1]];
    localStorage.setItem('pelmar.test', token);
    const open = indexedDB.open('pelmar-host-test', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('kv');
    open.onsuccess = () => {
      const tx = open.result.transaction('kv', 'readwrite');
      tx.objectStore('kv').put(token, 'token');
      tx.oncomplete = () => { open.result.close(); done(true); };
    };
  `,
    [token],
  );
  await host.closeAndEnd(session);

  session = await host.open();
  await session.waitFor<string>('return document.readyState', (s) => s === 'complete');
  const stored = await session.executeAsync<{ local: string | null; indexed: string | null }>(`
    const done = arguments[arguments.length - 1];
    const open = indexedDB.open('pelmar-host-test', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('kv');
    open.onsuccess = () => {
      const req = open.result.transaction('kv').objectStore('kv').get('token');
      req.onsuccess = () => done({ local: localStorage.getItem('pelmar.test'), indexed: req.result ?? null });
    };
  `);
  expect(stored).toEqual({ local: token, indexed: token });
});
