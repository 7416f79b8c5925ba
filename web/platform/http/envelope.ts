// Reading the service's reply envelope `{ success, data, error: { code, message } }`.
import { RequestError } from "../errors/requestError";
import type { Envelope } from "../types";

async function readJson(response: Response): Promise<unknown> {
  try {
    return await response.json();
  } catch {
    return undefined;
  }
}

function errorOf(body: unknown): { code?: string; message?: string } {
  const error = (body as Envelope | undefined)?.error;
  if (!error || typeof error !== "object") return {};
  return {
    code: typeof error.code === "string" ? error.code : undefined,
    message: typeof error.message === "string" && error.message.trim() ? error.message.trim() : undefined,
  };
}

const isObject = (body: unknown): body is Record<string, unknown> => body !== null && typeof body === "object";

/** Stricter reading: `success` must be true, and a body that is not JSON is named by these sentences. */
export interface StrictEnvelope {
  /** For an ok reply whose body cannot be read. */
  unexpected: string;
  /** For a failed reply whose body cannot be read. */
  unreadable: string;
}

/**
 * 204 is success without data. Otherwise the body must be an envelope: a reply that is not ok,
 * says `success: false` or cannot be read fails with the service's message or `fallback`.
 */
export async function readEnvelope<T>(response: Response, fallback: string, strict?: StrictEnvelope): Promise<Envelope<T>> {
  if (response.status === 204) return { success: true };
  const body = await readJson(response);
  if (strict && !isObject(body)) throw new RequestError(response.ok ? strict.unexpected : strict.unreadable, response.status);
  const { code, message } = errorOf(body);
  const succeeded = isObject(body) && (strict ? body.success === true : body.success !== false);
  if (!response.ok || !succeeded) throw new RequestError(message ?? fallback, response.status, code);
  return body as unknown as Envelope<T>;
}

/** Like `readEnvelope`, for calls whose result is the envelope's `data`, which must be present. */
export async function readEnvelopeData<T>(response: Response, fallback: string): Promise<T> {
  const envelope = await readEnvelope<T>(response, fallback);
  if (envelope.data === undefined || envelope.data === null) {
    throw new RequestError(fallback, response.status, envelope.error?.code);
  }
  return envelope.data;
}

/**
 * For paths that answer with an envelope or with the value itself: the envelope's `data`, or
 * the body; nothing for 204. Failures carry the service's message when it gave one.
 */
export async function readEnvelopeOrValue<T>(response: Response): Promise<T | undefined> {
  const body = response.status === 204 ? undefined : await readJson(response);
  const { code, message } = errorOf(body);
  if (!response.ok) {
    const fallback =
      response.status === 404
        ? "That is no longer available, or it is not yours to change."
        : `Request failed (${response.status}).`;
    throw new RequestError(message ?? fallback, response.status, code);
  }
  if (response.status === 204) return undefined;
  if (isObject(body) && "success" in body) {
    if (body.success === false) throw new RequestError(message ?? "Agent config request failed", response.status, code);
    return body.data as T;
  }
  return body as T;
}
