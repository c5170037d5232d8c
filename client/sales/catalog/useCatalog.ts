import { useEffect, useState } from 'react';
import { readThrough, type OfflineSession } from '../../core';
import { useCall, useFrame } from '../../frame';
import { catalogItemsSchema, type CatalogItem } from './catalogItem';

export type CatalogLoad = { items: CatalogItem[] | null; error: string | null };

/**
 * The catalog's items. The active list also goes through the device cache
 * (`catalog`), which the document editors' picker reads when offline.
 */
export function useCatalog(archived: boolean): CatalogLoad {
  const { frame, state } = useFrame();
  const call = useCall('general');
  const [items, setItems] = useState<CatalogItem[] | null>(null);
  useEffect(() => {
    const session = archived ? null : (state.session as OfflineSession | null);
    setItems(null);
    call.setError(null);
    void call.read(
      () => readThrough(session, 'catalog', () => frame.core.api.catalog(archived), catalogItemsSchema),
      (answer) => setItems(answer.value),
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, archived, state.session, state.refresh]);
  return { items, error: call.error };
}
