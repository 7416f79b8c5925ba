// A failed service call: the sentence to show, the HTTP status (0 when the service could not be
// reached) and the service's machine-readable code when it gave one.
import { isNetworkError } from "./friendlyError";

export class RequestError extends Error {
  readonly status: number;
  readonly code?: string;

  constructor(message: string, status: number, code?: string) {
    super(message);
    this.name = "RequestError";
    this.status = status;
    this.code = code;
  }
}

/** Runs a request; a failure to reach the service becomes `unreachableText` with status 0. */
export async function reachOrFail<T>(request: () => Promise<T>, unreachableText: string): Promise<T> {
  try {
    return await request();
  } catch (error) {
    if (isNetworkError(error)) throw new RequestError(unreachableText, 0);
    throw error;
  }
}
