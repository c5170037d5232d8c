/**
 * A device time written as an instant of the service's clock: the device
 * time plus the measured offset (0 while none is known), ISO 8601 in UTC with
 * milliseconds.
 */
export function correctedInstant(deviceMs: number, offsetMs: number | null): string {
  return new Date(deviceMs + (offsetMs ?? 0)).toISOString();
}
