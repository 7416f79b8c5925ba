// Request bodies made by the client are JSON text; files and forms carry their own type.

/** Bodies the browser sends with their own content type (files, forms, bytes, streams). */
export function isRawBody(body: BodyInit | null | undefined): boolean {
  return (
    body instanceof Blob ||
    body instanceof FormData ||
    body instanceof URLSearchParams ||
    body instanceof ArrayBuffer ||
    ArrayBuffer.isView(body) ||
    (typeof ReadableStream !== "undefined" && body instanceof ReadableStream)
  );
}

/** Adds `Content-Type: application/json` when `applies(body)` and the caller set no type. */
export function withJsonContentType(init: RequestInit, applies: (body: BodyInit) => boolean): RequestInit {
  if (init.body === undefined || init.body === null || !applies(init.body)) return init;
  const headers = new Headers(init.headers);
  if (!headers.has("Content-Type")) headers.set("Content-Type", "application/json");
  return { ...init, headers };
}

export const isStringBody = (body: BodyInit): boolean => typeof body === "string";
export const isNotRawBody = (body: BodyInit): boolean => !isRawBody(body);
