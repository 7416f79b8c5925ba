// What a shared item says, as text: notes as written, credentials one "key: value" line per
// field, anything else its text or a short stand-in.
import type { SharedItemContent } from "./types";

/** The payload's text; null when it is missing, not base-64, not UTF-8 or only blanks. */
export function decodePayloadText(payload: string | null | undefined): string | null {
  if (!payload) return null;
  let bytes: Uint8Array;
  try {
    const binary = atob(payload);
    bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
  } catch {
    return null;
  }
  let text: string;
  try {
    text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
  return text.trim() ? text : null;
}

function credentialLines(text: string): string {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return text;
  }
  if (!parsed || typeof parsed !== "object" || Array.isArray(parsed)) return text;
  return Object.entries(parsed as Record<string, unknown>)
    .map(([key, value]) => {
      const shown =
        value === null || value === undefined ? "" : typeof value === "object" ? JSON.stringify(value) : String(value);
      return `${key}: ${shown}`;
    })
    .join("\n");
}

export function sharedItemText(item: SharedItemContent): string {
  const text = decodePayloadText(item.payload);
  if (item.kind === "note") return text ?? "";
  if (item.kind === "credential") return text === null ? "" : credentialLines(text);
  if (text !== null) return text;
  return item.kind === "file" ? "Shared file" : `Shared ${item.kind} file`;
}
