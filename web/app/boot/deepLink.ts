// Links that open the phone app on a given screen: "velto://open/<screen>…" from
// notifications, widgets and the system browser, and the website's "/mobile" link that the
// phone hands to the app when it is installed. Reading a link never touches the application;
// what it leads to is decided here and carried out by `applyDeepLink`.

export type HomeRequest = "voice" | "meeting" | "scan";

export type DeepLink =
  | { kind: "home"; request: HomeRequest | null }
  | { kind: "tasks"; taskId: string | null }
  /** The end of a provider sign-in that ran in the system browser. */
  | { kind: "sign-in"; params: URLSearchParams }
  /** Not one of ours: the line to log, and nothing else happens. */
  | { kind: "ignored"; log: string };

export const NOT_A_URL = "[deep-link] not a URL";
export const NOT_AN_OPEN_LINK = "[deep-link] not a velto://open link";
export const UNKNOWN_SCREEN = "[deep-link] unknown screen";

// The scheme is not a special one, so engines differ on whether "open" reads as a host; the
// address text itself is the same everywhere.
const OPEN_LINK = /^velto:\/\/open(?=[/?#]|$)([^?#]*)/;

const HOME_REQUESTS: Record<string, HomeRequest | null> = {
  chat: null,
  voice: "voice",
  meeting: "meeting",
  scan: "scan",
};

function segmentText(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

function isMobilePath(path: string): boolean {
  return path === "/mobile" || path.startsWith("/mobile/");
}

/**
 * `websiteOrigins`: the origins whose "/mobile" link means "open the app" (the product's
 * website and the web application).
 */
export function parseDeepLink(raw: string, websiteOrigins: readonly string[]): DeepLink {
  let url: URL;
  try {
    url = new URL(raw.trim());
  } catch {
    return { kind: "ignored", log: NOT_A_URL };
  }

  const open = OPEN_LINK.exec(url.href);
  if (!open) {
    const web = url.protocol === "https:" || url.protocol === "http:";
    if (web && websiteOrigins.includes(url.origin) && isMobilePath(url.pathname)) return { kind: "home", request: null };
    return { kind: "ignored", log: NOT_AN_OPEN_LINK };
  }

  const [screen = "", task] = open[1].split("/").filter(Boolean);
  if (screen === "tasks") return { kind: "tasks", taskId: task === undefined ? null : segmentText(task) };
  if (screen === "sign-in") return { kind: "sign-in", params: url.searchParams };
  if (Object.hasOwn(HOME_REQUESTS, screen)) return { kind: "home", request: HOME_REQUESTS[screen] };
  return { kind: "ignored", log: UNKNOWN_SCREEN };
}
