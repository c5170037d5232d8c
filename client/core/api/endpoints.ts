import type { z } from 'zod';
import { readAnswer } from './answers';
import type { Bytes, JsonOptions, ServiceTransport, UploadKind } from './transport';

/**
 * The one transport as the area modules use it: every call names the contract that
 * reads its answer, so that each method answers a typed record or fails with
 * `ApiError` 200 `ERREUR` when the answer breaks that contract.
 */
export class Endpoints {
  constructor(readonly wire: ServiceTransport) {}

  async get<S extends z.ZodType>(answer: S, at: string, options?: JsonOptions): Promise<z.output<S>> {
    return readAnswer(answer, await this.wire.json('GET', at, options));
  }

  async post<S extends z.ZodType>(
    answer: S,
    at: string,
    body: unknown = {},
    options?: JsonOptions,
  ): Promise<z.output<S>> {
    return readAnswer(answer, await this.wire.json('POST', at, { ...options, body }));
  }

  async put<S extends z.ZodType>(answer: S, at: string, body: unknown, options?: JsonOptions): Promise<z.output<S>> {
    return readAnswer(answer, await this.wire.json('PUT', at, { ...options, body }));
  }

  async delete<S extends z.ZodType>(answer: S, at: string): Promise<z.output<S>> {
    return readAnswer(answer, await this.wire.json('DELETE', at));
  }

  async upload<S extends z.ZodType>(
    answer: S,
    kind: UploadKind,
    at: string,
    bytes: Bytes,
    headers?: Record<string, string>,
    signal?: AbortSignal,
  ): Promise<z.output<S>> {
    return readAnswer(answer, await this.wire.upload(kind, at, bytes, headers, signal));
  }

  /** A file, or null when it does not exist (yet). */
  download(at: string, timeoutMs?: number): Promise<Blob | null> {
    return this.wire.download(at, timeoutMs);
  }
}
