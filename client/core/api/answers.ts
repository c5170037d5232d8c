import { z } from 'zod';
import { ApiError, CLIENT_ERROR_CODES } from './ApiError';

/** A record of a service answer, before its owning contract reads it. */
export type JsonObject = { [key: string]: unknown };

/**
 * Reads an answer the client relies on. An answer that breaks its contract
 * is a failure of the service, never silently taken as empty.
 */
export function readAnswer<S extends z.ZodType>(schema: S, answer: unknown): z.output<S> {
  const read = schema.safeParse(answer);
  if (read.success) return read.data;
  throw new ApiError({ status: 200, code: CLIENT_ERROR_CODES.unknown });
}

/** The answer of a creation the client reads only the new record's identifier of. */
export const createdSchema = z.looseObject({ id: z.string() });
export type Created = z.infer<typeof createdSchema>;

/** The answer of a call whose success is all the client reads (a 204, or a body it has no use for). */
export const nothing = z.unknown().transform((): void => undefined);

/**
 * The answer of a write the service has done once it answers: read when it fits its
 * contract, null when it does not, so that a recorded write is never reported as failed.
 */
export function readable<S extends z.ZodType>(schema: S) {
  return schema.nullable().catch(null);
}
