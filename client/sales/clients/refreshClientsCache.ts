import { readThrough, type OfflineSession } from '../../core';
import type { FrameController } from '../../frame';

/** After a change, the device's copy of the active clients (read offline by the quote editor) follows. */
export function refreshClientsCache(frame: FrameController): void {
  const session = frame.getState().session as OfflineSession | null;
  if (session) void readThrough(session, 'clients', () => frame.core.api.clients()).catch(() => undefined);
}
