// Reads of the device databases from inside the page, to check what sign-in, sign-out
// and session end leave behind.
import type { Page } from '@playwright/test';

/** Names of the per-user device databases (`pelmar-{userId}`). */
export async function userDatabases(page: Page): Promise<string[]> {
  return page.evaluate(async () =>
    (await indexedDB.databases())
      .map((d) => d.name ?? '')
      .filter((n) => n.startsWith('pelmar-') && n !== 'pelmar-scopes'),
  );
}

/** The scope records of the registry database. */
export async function scopeRecords(page: Page): Promise<{ userId: string; lockedAt: number | null }[]> {
  return page.evaluate(
    () =>
      new Promise<{ userId: string; lockedAt: number | null }[]>((resolve, reject) => {
        const open = indexedDB.open('pelmar-scopes');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('scopes')) {
            db.close();
            resolve([]);
            return;
          }
          const all = db.transaction('scopes').objectStore('scopes').getAll();
          all.onsuccess = () => {
            db.close();
            resolve(all.result as { userId: string; lockedAt: number | null }[]);
          };
          all.onerror = () => reject(all.error);
        };
      }),
  );
}

/** Puts quote drafts that the service has not received yet into a user's device database. */
export async function seedUnsentDrafts(page: Page, database: string, count: number): Promise<void> {
  await page.evaluate(
    ({ database, count }) =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open(database);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction('drafts', 'readwrite');
          for (let i = 0; i < count; i++) {
            const localDraftId = crypto.randomUUID();
            tx.objectStore('drafts').put(
              {
                localDraftId,
                quoteId: null,
                input: { clientId: null, site: null, note: null, validityDays: 30, depositBp: null, lines: [] },
                editedAtLocal: Date.now(),
                baseEditedAt: null,
                dirty: true,
                state: 'A_SYNCHRONISER',
                problem: null,
                copyOf: null,
                attempts: 0,
                // Far in the future, so that the engine leaves them alone during the test.
                nextTryAt: Date.now() + 3_600_000,
              },
              localDraftId,
            );
          }
          tx.oncomplete = () => {
            db.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    { database, count },
  );
}
