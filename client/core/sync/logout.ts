import type { LocalStore, StoreBacking } from '../store';
import type { OfflineSession } from './offlineSession';
import type { StartupApi } from './sessionApi';

/** What logging out would lose: captures not sent and drafts the service lacks. */
export async function countUnsentWork(store: LocalStore): Promise<number> {
  try {
    const [unsent, drafts] = await Promise.all([store.outbox.countUnsent(), store.drafts.list()]);
    return unsent + drafts.filter((d) => d.dirty || d.state !== 'SYNCHRONISE').length;
  } catch {
    return 0;
  }
}

/** The texts of the logout confirmation, shown when something would be lost. */
export const LOGOUT_DIALOG = {
  title: 'Me déconnecter ?',
  stay: 'Rester',
  leave: 'Me déconnecter quand même',
} as const;

/** The warning of the logout confirmation for that count. */
export function logoutWarningText(count: number): string {
  const what = count === 1 ? '1 envoi pas encore parti' : `${count} envois pas encore partis`;
  return `${what}. Si vous vous déconnectez, ils seront perdus.`;
}

/** Logs out and erases the user's device data; nothing here can keep the user signed in. */
export async function logOutAndWipe(
  backing: StoreBacking,
  api: Pick<StartupApi, 'logout'>,
  session: OfflineSession | null,
): Promise<void> {
  await api.logout().catch(() => undefined);
  session?.close();
  const userId = session?.userId ?? (await backing.getCurrent().catch(() => null))?.userId;
  if (userId !== undefined) await backing.wipe(userId).catch(() => undefined);
  await backing.setCurrent(null).catch(() => undefined);
}
