// Closing the program inside the desktop host: the host announces the close with an event on
// the page's window and waits for the saves handed to it. Here the page's clock stands still,
// so the editor's quiet time never ends by itself: only the announcement can write the edit.
import { HOST_CLOSING_EVENT } from '../core/pendingSaves';
import { expect, test } from './harness/fixtures';
import { ownerReadyToSign } from './harness/owner';

test("the host's closing announcement writes the quote edit still waiting for its quiet time", async ({
  page,
  app,
}) => {
  test.setTimeout(90_000);
  await ownerReadyToSign(page, app, 'Lucie');
  await page.getByRole('button', { name: 'Nouveau devis' }).click();
  await expect(page.getByRole('heading', { name: 'Nouveau devis' })).toBeVisible();
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 60_000);

  await page.getByRole('button', { name: '+ Ligne libre' }).click();
  const line = page.getByRole('group', { name: 'Ligne 1' });
  await line.getByLabel('Désignation').fill('Pose de volets roulants');
  await line.getByLabel('Quantité').fill('2');
  await line.getByLabel('Prix HT (€)').fill('340');

  const onDevice = await page.evaluate(async (eventName) => {
    // What the host runs on closing.
    const saves: Promise<unknown>[] = [];
    dispatchEvent(
      new CustomEvent(eventName, {
        detail: Object.freeze({ waitUntil: (save: Promise<unknown>) => saves.push(save) }),
      }),
    );
    await Promise.allSettled(saves);
    // Then the window would end: what does the device hold now?
    const names = (await indexedDB.databases())
      .map((d) => d.name ?? '')
      .filter((n) => n.startsWith('pelmar-') && n !== 'pelmar-scopes');
    const labels: string[] = [];
    for (const name of names) {
      const drafts = await new Promise<{ input: { lines: { label: string }[] } }[]>((resolve, reject) => {
        const open = indexedDB.open(name);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const all = open.result.transaction('drafts').objectStore('drafts').getAll();
          all.onsuccess = () => (open.result.close(), resolve(all.result));
          all.onerror = () => reject(all.error);
        };
      });
      labels.push(...drafts.flatMap((d) => d.input.lines.map((l) => l.label)));
    }
    return { handed: saves.length, labels };
  }, HOST_CLOSING_EVENT);

  expect(onDevice).toEqual({ handed: 1, labels: ['Pose de volets roulants'] });
});
