// Request bodies made by the client are JSON text; files and forms carry their own type.
import type { JsonLabel } from "./families";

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

function labels(label: JsonLabel, body: BodyInit | null | undefined): boolean {
  switch (label) {
    case "always":
      return true;
    case "never":
      return false;
    case "text":
      return typeof body === "string";
    case "not-raw":
      return body !== undefined && body !== null && !isRawBody(body);
  }
}

/** Adds `Content-Type: application/json` where `label` says so and the caller set no type. */
export function withJsonContentType(init: RequestInit, label: JsonLabel): RequestInit {
  if (!labels(label, init.body)) return init;
  const headers = new Headers(init.headers);
  if (!headers.has("Content-Type")) headers.set("Content-Type", "application/json");
  return { ...init, headers };
}
