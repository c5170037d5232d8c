import { useEffect, useState } from 'react';
import { catalogItemsSchema, readThrough, type CatalogItem, type OfflineSession } from '../../core';
import { useFrame } from '../../frame/FrameContext';

export type CatalogLoad = { items: CatalogItem[] | null; error: string | null };

/**
 * The catalog's items. The active list also goes through the device cache
 * (`catalog`), which the document editors' picker reads when offline.
 */
export function useCatalog(archived: boolean): CatalogLoad {
  const { frame, state } = useFrame();
  const [load, setLoad] = useState<CatalogLoad>({ items: null, error: null });
  useEffect(() => {
    const token = frame.token();
    const session = archived ? null : (state.session as OfflineSession | null);
    setLoad({ items: null, error: null });
    readThrough(session, 'catalog', () => frame.core.api.catalog(archived), catalogItemsSchema)
      .then((answer) => {
        if (!token.stale()) setLoad({ items: answer.value, error: null });
      })
      .catch((failure: unknown) => {
        if (!token.stale()) setLoad({ items: null, error: frame.core.errorMessage(failure, 'general') });
      });
  }, [frame, archived, state.session, state.refresh]);
  return load;
}
