// Optional values of requests: left out rather than sent empty.

/** A query flag: `1` when on, absent otherwise. */
export const flag = (on: boolean | undefined): 1 | undefined => (on ? 1 : undefined);

/** A text that is sent only when there is one. */
export const given = (value: string | null | undefined): string | undefined =>
  value === null || value === undefined || value === '' ? undefined : value;
