import { useEffect, useState } from 'react';
import { readThrough, type OfflineSession } from '../../core';
import { useFrame } from '../../frame/FrameContext';
import { vatOptionsSchema, type VatState } from './vatOptions';

/** The rate options of the organisation, through the device cache (`vat`) when offline. */
export function useVatOptions(): VatState {
  const { frame, state } = useFrame();
  const [vat, setVat] = useState<VatState>({ status: 'loading' });
  useEffect(() => {
    let live = true;
    const session = state.session as OfflineSession | null;
    readThrough(session, 'vat', () => frame.core.api.vatCategories(), vatOptionsSchema)
      .then((answer) => {
        if (live) setVat({ status: 'ready', vat: answer.value });
      })
      .catch(() => {
        if (live) setVat({ status: 'failed' });
      });
    return () => {
      live = false;
    };
  }, [frame, state.session]);
  return vat;
}
