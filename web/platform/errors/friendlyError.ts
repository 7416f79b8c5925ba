// The one way a failure becomes words. Service texts meant for people are shown as they are;
// texts meant for developers (dev-server hints, local URLs, status codes) never reach the user.

export const DEFAULT_FALLBACK = "Something went wrong. Try again.";

/** What to say when an area's service cannot be reached at all. */
export const UNREACHABLE = {
  velto: "Could not reach Velto. Check your connection and try again.",
  savedItems: "Cannot reach your saved items. Check your connection and try again.",
  integrations: "Could not reach integrations. Check your connection and try again.",
  signIn: "Could not reach sign-in. Check your connection and try again.",
  assistant: "Could not reach assistant. Check your connection and try again.",
  service: "Could not reach the service. Check your connection and try again.",
} as const;

export type ErrorArea = Exclude<keyof typeof UNREACHABLE, "velto">;

const TECHNICAL: RegExp[] = [
  /\b(?:npm|pnpm|yarn|bun)\s+(?:run\s+)?dev\b/i,
  /repo root/i,
  /start it from|start it:/i,
  // Loopback URLs: our builds use 127.0.0.1 where others would write localhost.
  /https?:\/\/(?:localhost|127\.0\.0\.1)(?::\d+)?\b/i,
  /trusted[\s_-]?origins/i,
  /velto:\/\/app/i,
  /HTTP \d{3}/,
  /vault health failed|vault request failed/i,
  /^\s*(?:unknown error|network error)\s*$/i,
  /cannot reach .* at https?:\/\//i,
  /sync service returned/i,
  /request failed \(HTTP/i,
  /agent config request failed/i,
];

/** A fetch that never got a reply (no connection, DNS, TLS), in any engine's wording. */
export function isNetworkError(error: unknown): boolean {
  if (!(error instanceof TypeError)) return false;
  const message = error.message.toLowerCase();
  return ["load failed", "failed to fetch", "networkerror"].some((needle) => message.includes(needle));
}

function textOf(error: unknown): string | null {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  if (error && typeof error === "object" && typeof (error as { message?: unknown }).message === "string") {
    return (error as { message: string }).message;
  }
  return null;
}

/** A JSON body used as a message: the message inside it, or null when it holds no text. */
function messageInsideJson(text: string): string | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return text;
  }
  const body = parsed as { error?: unknown; message?: unknown } | null;
  let inner: unknown = body?.message;
  if (body?.error && typeof body.error === "object") inner = (body.error as { message?: unknown }).message;
  else if (body?.error !== undefined && body?.error !== null) inner = body.error;
  return typeof inner === "string" ? inner : null;
}

function friendlyText(error: unknown, fallback: string, unreachable: string): string {
  if (error === null || error === undefined) return fallback;
  if (isNetworkError(error)) return unreachable;
  let text = textOf(error);
  if (text === null) return fallback;
  if (text.trim().startsWith("{")) text = messageInsideJson(text.trim());
  if (!text || !text.trim() || TECHNICAL.some((pattern) => pattern.test(text!))) return fallback;
  return text;
}

export function friendlyErrorMessage(error: unknown, fallback: string = DEFAULT_FALLBACK): string {
  return friendlyText(error, fallback, UNREACHABLE.velto);
}

/** `friendlyErrorMessage` with the area's own words for an unreachable service. */
export function friendlyAreaErrorMessage(area: ErrorArea, error: unknown, fallback: string = DEFAULT_FALLBACK): string {
  return friendlyText(error, fallback, UNREACHABLE[area]);
}
