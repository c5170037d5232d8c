// Reads of the device databases from inside the page, to check what sign-in, sign-out
// and session end leave behind.
import type { Page } from '@playwright/test';

/** Names of the per-user device databases (`pelmar-{userId}`). */
export async function userDatabases(page: Page): Promise<string[]> {
  return page.evaluate(async () =>
    (await indexedDB.databases()).map((d) => d.name ?? '').filter((n) => n.startsWith('pelmar-') && n !== 'pelmar-scopes'),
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
