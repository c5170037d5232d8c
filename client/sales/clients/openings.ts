// Opening a client for editing, found among the current and the archived ones.
import type { FrameController, Screen } from '../../frame';

declare module '../../frame' {
  interface Openings {
    openClient(clientId: string, back?: Screen): Promise<void>;
  }
}

export function clientOpenings(frame: FrameController) {
  async function openClient(clientId: string, back?: Screen): Promise<void> {
    const token = frame.token();
    try {
      const lists = [await frame.core.api.clients(false), await frame.core.api.clients(true)];
      const client = lists.flat().find((c) => c.id === clientId);
      if (!client) {
        if (!token.stale()) frame.showNotice('Ce client est introuvable.');
        return;
      }
      token.go(back ? { name: 'client-fiche', client, back } : { name: 'client-fiche', client });
    } catch (error) {
      frame.showNotice(frame.core.errorMessage(error, 'general'));
    }
  }
  return { openClient };
}
