// A failed service call: the sentence to show, the HTTP status (0 when the service could not be
// reached) and the service's machine-readable code when it gave one.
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
