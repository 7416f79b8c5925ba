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

/**
 * 204 is success without data. Otherwise the body must be an envelope: a reply that is not ok,
 * says `success: false` or cannot be read fails with the service's message or `fallback`.
 */
export async function readEnvelope<T>(response: Response, fallback: string): Promise<Envelope<T>> {
  if (response.status === 204) return { success: true };
  const body = await readJson(response);
  const { code, message } = errorOf(body);
  if (!response.ok || !body || typeof body !== "object" || (body as Envelope).success === false) {
    throw new RequestError(message ?? fallback, response.status, code);
  }
  return body as Envelope<T>;
}

/** Like `readEnvelope`, for calls whose result is the envelope's `data`, which must be present. */
export async function readEnvelopeData<T>(response: Response, fallback: string): Promise<T> {
  const envelope = await readEnvelope<T>(response, fallback);
  if (envelope.data === undefined || envelope.data === null) {
    throw new RequestError(fallback, response.status, envelope.error?.code);
  }
  return envelope.data;
}
