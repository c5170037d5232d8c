/** A device time written on the service clock (offset unknown counts as 0). */
export function serviceInstant(deviceMs: number, offsetMs: number | null): string {
  return new Date(deviceMs + (offsetMs ?? 0)).toISOString();
}
