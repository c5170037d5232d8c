import type { FrameController } from '../../frame';
import type { CatalogItem } from './catalogItem';
import { refreshCatalogCache } from './refreshCatalogCache';
import type { StockMode } from './stockEntry';

// A reception or recount is held 5 seconds on the strip before it is sent;
// cancelling it in time sends nothing.

export function scheduleStockEntry(
  frame: FrameController,
  item: CatalogItem,
  mode: StockMode,
  quantity: string,
  note: string,
): void {
  const api = frame.core.api;
  frame.deferred.scheduleLocal({
    id: `stock-${crypto.randomUUID()}`,
    label: 'Enregistrement programmé',
    failureContext: 'general',
    async run() {
      // The service reads the quantity as typed, by the same rule as the form.
      const updated =
        mode === 'reception'
          ? await api.reception(item.id, quantity, note)
          : await api.recount(item.id, quantity, note);
      // Recorded on the service from here: an answer this program cannot read (none) only leaves the page as it was.
      refreshCatalogCache(frame);
      frame.showNotice('Enregistré.', 'ok');
      if (!updated) return;
      frame.replace((screen) =>
        screen.name === 'fiche' && screen.item?.id === item.id ? { name: 'fiche', item: updated } : screen,
      );
    },
  });
}
