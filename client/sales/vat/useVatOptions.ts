import { useEffect, useState } from 'react';
import { readThrough, type OfflineSession } from '../../core';
import { useCall, useFrame } from '../../frame';
import { vatOptionsSchema, type VatState } from './vatOptions';

/** The rate options of the organisation, through the device cache (`vat`) when offline. */
export function useVatOptions(): VatState {
  const { frame, state } = useFrame();
  const call = useCall('general');
  const [vat, setVat] = useState<VatState>({ status: 'loading' });
  useEffect(() => {
    const session = state.session as OfflineSession | null;
    void call.read(() => readThrough(session, 'vat', () => frame.core.api.vatCategories(), vatOptionsSchema), {
      done: (answer) => setVat({ status: 'ready', vat: answer.value }),
      failure: () => {
        setVat({ status: 'failed' });
        return null;
      },
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, state.session]);
  return vat;
}
