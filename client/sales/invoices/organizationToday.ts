import { correctedInstant, dateOfInstant, todayLocal } from '../../core';
import type { FrameController } from '../../frame';

/** The organisation's today: the service's clock (as measured) in its time zone, not the device's. */
export const organizationToday = (frame: FrameController): string =>
  dateOfInstant(
    correctedInstant(Date.now(), frame.core.api.clockOffset()),
    frame.getState().identity?.organization.timeZone,
  ) ?? todayLocal();
