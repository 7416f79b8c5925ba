// Names of items and folders, checked before they go to the service so the user reads why at
// once. The rules are the service's: direction marks are dropped (they can make
// "report\u202Efdp.exe" read as "reportexe.pdf"), the rest trimmed, and what remains must be
// a single, printable name.

const DIRECTION_CONTROLS = /[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/g;
// eslint-disable-next-line no-control-regex
const CONTROL_CHARACTERS = /[\u0000-\u001F\u007F]/;
const MAX_NAME_BYTES = 255;

export const EMPTY_NAME = "Name cannot be empty.";

export type NameCheck = { ok: true; name: string } | { ok: false; error: string };

export function checkName(raw: string): NameCheck {
  const name = raw.replace(DIRECTION_CONTROLS, "").trim();
  if (name === "") return { ok: false, error: EMPTY_NAME };
  if (new TextEncoder().encode(name).length > MAX_NAME_BYTES) return { ok: false, error: "That name is too long. Keep it under 255 characters." };
  if (CONTROL_CHARACTERS.test(name)) return { ok: false, error: "Names cannot contain control characters." };
  if (/[/\\]/.test(name)) return { ok: false, error: "Names cannot contain / or \\." };
  if (name === "." || name === "..") return { ok: false, error: "A name cannot be “.” or “..”." };
  return { ok: true, name };
}
