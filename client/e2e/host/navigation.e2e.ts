import { expect, test } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { HostDriver, type WebDriverSession } from './webdriver';

// The window keeps its page: what would leave it opens in the owner's default programs
// (here the recorder HostDriver installs), or nowhere.
test.describe.configure({ mode: 'serial' });

let host: HostDriver;
let session: WebDriverSession;

test.beforeAll(async () => {
  host = new HostDriver();
  await host.start();
  session = await host.open();
  await session.waitFor<string>('return document.readyState', (s) => s === 'complete');
  // A mark on this very document: a page that was left, even for itself, loses it.
  await session.execute('window.__samePage = true');
});

test.afterAll(async () => {
  await host.end(session);
  await host.stop();
});

async function expectStillOnItsPage(): Promise<void> {
  expect(await session.url()).toBe('pelmar://localhost/index.html');
  expect(await session.execute('return window.__samePage === true && typeof globalThis.__PELMAR_HOST__')).toBe(
    'object',
  );
}

/** Puts a link on the page, as the interface renders outside addresses. */
async function addLink(href: string, target: string | null): Promise<void> {
  await session.execute(
    `const [href, target] = arguments;
     document.getElementById('essai-lien')?.remove();
     const a = document.createElement('a');
     a.id = 'essai-lien';
     a.href = href;
     if (target) { a.target = target; a.rel = 'noopener noreferrer'; }
     a.textContent = 'Lien';
     document.body.prepend(a);`,
    [href, target],
  );
}

async function clickLink(href: string, target: string | null): Promise<void> {
  expect(await session.url(), 'the window is still on its page').toBe('pelmar://localhost/index.html');
  await addLink(href, target);
  await session.click(await session.findElement('css selector', '#essai-lien'));
}

test('addresses that would leave the window open outside it, from a script, a link or a new window', async () => {
  const cases: { address: string; how: (address: string) => Promise<unknown> }[] = [
    {
      address: 'https://www.urssaf.fr/accueil/independant/micro-entrepreneur/taux-cotisations.html?onglet=2#taux',
      how: (address) => session.execute('location.href = arguments[0]', [address]),
    },
    { address: 'https://exemple.fr/lien-nouvel-onglet', how: (address) => clickLink(address, '_blank') },
    { address: 'http://exemple.fr/lien', how: (address) => clickLink(address, null) },
    {
      address: 'https://exemple.fr/fenetre',
      how: async (address) => {
        await addLink('#', null);
        await session.execute(
          `document.getElementById('essai-lien').addEventListener('click', (e) => { e.preventDefault(); window.__opened = window.open(arguments[0], '_blank'); })`,
          [address],
        );
        await session.click(await session.findElement('css selector', '#essai-lien'));
      },
    },
    {
      address: 'mailto:contact@exemple.fr?subject=Devis%20DE-2026-001',
      how: (address) => session.execute('location.assign(arguments[0])', [address]),
    },
    { address: 'tel:+33123456789', how: (address) => clickLink(address, null) },
  ];
  for (const [i, { address, how }] of cases.entries()) {
    await how(address);
    expect(await host.openedOutside(i + 1), address).toEqual(cases.slice(0, i + 1).map((c) => c.address));
    await expectStillOnItsPage();
  }
  // The page gets no handle on a second window.
  expect(await session.execute('return window.__opened')).toBeNull();
});

test('files, scripts, inline pages and other schemes go nowhere, and the window keeps its page', async () => {
  const before = (await host.openedOutside()).length;
  for (const address of [
    'file:///etc/passwd',
    'data:text/html,%3Cp%3Eailleurs%3C/p%3E',
    'about:blank',
    'ftp://exemple.fr/fichier',
    'smb://serveur/partage',
    'pelmar://localhost.exemple.fr/index.html',
  ]) {
    await session.execute(`location.href = arguments[0]`, [address]);
    await clickLink(address, '_blank');
  }
  // A last address that does go out: once it is recorded, the ones before it had their turn.
  await session.execute(`location.href = 'https://exemple.fr/apres'`);
  expect((await host.openedOutside(before + 1)).slice(before)).toEqual(['https://exemple.fr/apres']);
  await expectStillOnItsPage();
});

test('no frame but the page of the private origin gets the host marker', async () => {
  await session.executeAsync(`
    const done = arguments[arguments.length - 1];
    const empty = document.createElement('iframe');
    empty.id = 'cadre-vide';
    document.body.append(empty);
    const blob = document.createElement('iframe');
    blob.id = 'cadre-blob';
    blob.onload = () => done();
    blob.src = URL.createObjectURL(new Blob(['<p>cadre</p>'], { type: 'text/html' }));
    document.body.append(blob);
  `);
  const marker = 'return location.protocol + " " + typeof globalThis.__PELMAR_HOST__';
  expect(await session.executeInFrame('#cadre-vide', marker)).toBe('about: undefined');
  expect(await session.executeInFrame('#cadre-blob', marker)).toBe('blob: undefined');
  await expectStillOnItsPage();
});

// Last: the save dialog it opens stays up until the host ends.
test('a file the page makes still downloads: it reaches the save dialog', async () => {
  await session.execute(`
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob(['%PDF-1.4'], { type: 'application/pdf' }));
    a.download = 'Devis DE-2026-001.pdf';
    document.body.append(a);
    a.click();
    a.remove();`);
  // The dialog is the host's own window, beside the web view: looked for on the display.
  const shown = () => execFileSync('xwininfo', ['-root', '-tree']).toString().includes('"Enregistrer le fichier"');
  await expect.poll(shown, { message: 'the save dialog is shown', timeout: 15_000 }).toBe(true);
  expect(await session.url()).toBe('pelmar://localhost/index.html');
});
