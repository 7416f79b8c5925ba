// The request forms add the JSON content type to string bodies; this makes the string.
export function jsonBody(method: string, body: unknown): RequestInit {
  return { method, body: JSON.stringify(body) };
}

/** Item payloads travel as the list of the text's UTF-8 byte values. */
export function payloadBytes(text: string): number[] {
  return Array.from(new TextEncoder().encode(text));
}
