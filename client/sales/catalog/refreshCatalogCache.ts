import { readThrough, type OfflineSession } from '../../core';
import type { FrameController } from '../../frame';

/** After a change, the device's copy of the active catalog (read offline by the editors' picker) follows. */
export function refreshCatalogCache(frame: FrameController): void {
  const session = frame.getState().session as OfflineSession | null;
  if (session) void readThrough(session, 'catalog', () => frame.core.api.catalog()).catch(() => undefined);
}
