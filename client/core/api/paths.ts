// Building request paths: every interpolated value is percent-encoded, so an
// identifier or a search text can never add a segment or a query key.

type QueryValue = string | number | boolean | null | undefined;

/** A path parameter that would name another resource: empty, or a dot segment URLs collapse. */
export class PathParameterError extends Error {
  constructor(value: string) {
    super(`paramètre de chemin invalide : « ${value} »`);
    this.name = 'PathParameterError';
  }
}

function segment(value: string | number): string {
  const text = String(value);
  if (text === '' || text === '.' || text === '..') throw new PathParameterError(text);
  return encodeURIComponent(text);
}

/** Tagged template for paths: path`/clients/${id}/overview`. */
export function path(parts: TemplateStringsArray, ...values: (string | number)[]): string {
  return parts.reduce((built, part, i) => built + segment(values[i - 1] ?? '') + part);
}

/** Appends the query values that are given (null and undefined are left out), in order. */
export function withQuery(base: string, query: Record<string, QueryValue>): string {
  const pairs = Object.entries(query)
    .filter((entry): entry is [string, string | number | boolean] => entry[1] !== null && entry[1] !== undefined)
    .map(([key, value]) => `${encodeURIComponent(key)}=${encodeURIComponent(String(value))}`);
  return pairs.length === 0 ? base : `${base}${base.includes('?') ? '&' : '?'}${pairs.join('&')}`;
}
