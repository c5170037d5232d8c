/**
 * Milliseconds to wait from a `retry-after` header, read as seconds. Only a
 * finite number greater than 0 counts; an HTTP date, 0 or a negative value
 * gives nothing.
 */
export function retryAfterMs(header: string | null): number | undefined {
  if (header === null || header.trim() === '') return undefined;
  const seconds = Number(header);
  return Number.isFinite(seconds) && seconds > 0 ? Math.ceil(seconds * 1000) : undefined;
}
