// What a link or image in a reply may become. A reply is text from outside: only web and mail
// links go live, and images load only from sources that cannot track the user or carry script.

export type LinkTarget =
  | { kind: "vault"; itemId: string }
  /** An http(s) address on another host: drawn as a tile, opened after asking. */
  | { kind: "external"; url: string; host: string }
  /** mailto: opened outside after asking, drawn as a plain link. */
  | { kind: "mail"; url: string }
  /** A relative address or one on the application's own host. */
  | { kind: "internal"; href: string };

export interface PageLocation {
  protocol: string;
  host: string;
}

const VAULT_FILE = /^#vault-file-([0-9A-Za-z]+)$/;
const SCHEME = /^([a-z][a-z0-9+.-]*):/i;

/** Browsers ignore control characters and white space inside a scheme ("java\tscript:"). */
function withoutControls(value: string): string {
  return value.replace(/[\u0000-\u0020\u007f]/g, "");
}

function schemeOf(value: string): string | null {
  const match = SCHEME.exec(withoutControls(value));
  return match ? `${match[1].toLowerCase()}:` : null;
}

/**
 * The link's target, or null when it must not be live: any scheme but http(s) and mailto, an
 * unreadable address, or a relative path (which would only lead the app's own window astray).
 * A hash route ("#/tasks") stays a link inside the app.
 */
export function linkTarget(href: string | null | undefined, page: PageLocation): LinkTarget | null {
  const written = href?.trim();
  if (!written) return null;
  const vault = VAULT_FILE.exec(written);
  if (vault) return { kind: "vault", itemId: vault[1] };
  if (written.startsWith("#/")) return { kind: "internal", href: written };
  const scheme = schemeOf(written);
  // "//host/…" takes the page's scheme; in the shell that is not a web scheme, so use https.
  const protocolRelative = scheme === null && written.startsWith("//");
  if (scheme === null && !protocolRelative) return null;
  let url: URL;
  try {
    url = new URL(protocolRelative ? `https:${written}` : written);
  } catch {
    return null;
  }
  if (url.protocol === "mailto:") return { kind: "mail", url: url.href };
  if (url.protocol !== "http:" && url.protocol !== "https:") return null;
  if (url.protocol === page.protocol && url.host === page.host) return { kind: "internal", href: url.href };
  return { kind: "external", url: url.href, host: url.hostname.replace(/^www\./i, "") };
}

/**
 * Images are drawn only from a data image, a blob or asset address, http(s) on asset.localhost,
 * or the page's own scheme and host.
 */
export function imageSourceAllowed(src: string | null | undefined, page: PageLocation): boolean {
  if (!src) return false;
  const cleaned = withoutControls(src);
  if (/^data:image\//i.test(cleaned)) return true;
  const scheme = schemeOf(cleaned);
  if (scheme === "blob:" || scheme === "asset:") return true;
  try {
    // Relative addresses (also "//host/…") are judged by where they resolve.
    const url = new URL(cleaned, `${page.protocol}//${page.host}/`);
    if ((url.protocol === "http:" || url.protocol === "https:") && url.hostname === "asset.localhost") return true;
    return url.protocol === page.protocol && url.host === page.host;
  } catch {
    return false;
  }
}

export function currentPage(): PageLocation {
  return { protocol: window.location.protocol, host: window.location.host };
}
