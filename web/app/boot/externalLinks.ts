// Links that lead out of the application open outside it: in the desktop shell the page must
// never navigate away (there is no address bar to come back with), and in a browser the app
// stays where it is. Clicks are caught in the capture phase, before any screen's own handler,
// and only the plain primary-button click is taken over: modified clicks, in-page anchors and
// downloads stay with the browser (and the shell's own link handling).
import { useEffect } from "react";
import { openExternalUrl } from "../../platform/shell/openExternalUrl";

type LinkClick = Pick<MouseEvent, "button" | "ctrlKey" | "metaKey" | "shiftKey" | "altKey" | "target">;

const ALWAYS_OUTSIDE = new Set(["mailto:", "tel:"]);
const WEB = new Set(["http:", "https:"]);

/** The address a click should open outside the app, or null when the click is left alone. */
export function externalLinkTarget(click: LinkClick, pageUrl: string): string | null {
  if (click.button !== 0 || click.ctrlKey || click.metaKey || click.shiftKey || click.altKey) return null;
  const target = click.target as Element | null;
  const anchor = typeof target?.closest === "function" ? target.closest("a[href]") : null;
  if (!anchor || anchor.hasAttribute("download")) return null;
  const href = anchor.getAttribute("href") ?? "";
  if (href.startsWith("#")) return null;
  let url: URL;
  try {
    url = new URL(href, pageUrl);
  } catch {
    return null;
  }
  if (ALWAYS_OUTSIDE.has(url.protocol)) return url.href;
  if (WEB.has(url.protocol) && url.origin !== new URL(pageUrl).origin) return url.href;
  return null;
}

// The debug log listens here for the "external-link" entries it keeps while debug mode is on.
const openedListeners = new Set<(href: string) => void>();

export function onExternalLinkOpened(listener: (href: string) => void): () => void {
  openedListeners.add(listener);
  return () => openedListeners.delete(listener);
}

export interface ExternalLinkOptions {
  open?: (url: string) => Promise<void>;
  /** Where the opener fails (no system browser, a refused address): a new tab as a last resort. */
  openInNewTab?: (url: string) => void;
}

export function installExternalLinkInterceptor(doc: Document, options: ExternalLinkOptions = {}): () => void {
  const open = options.open ?? openExternalUrl;
  const view = doc.defaultView;
  const openInNewTab = options.openInNewTab ?? ((url: string) => void view?.open(url, "_blank", "noopener,noreferrer"));
  const onClick = (event: MouseEvent) => {
    const href = externalLinkTarget(event, doc.location.href);
    if (href === null) return;
    event.preventDefault();
    for (const listener of [...openedListeners]) {
      try {
        listener(href);
      } catch {
        // Recording the click must never stop the link from opening.
      }
    }
    void (async () => {
      try {
        await open(href);
      } catch {
        openInNewTab(href);
      }
    })();
  };
  doc.addEventListener("click", onClick, true);
  return () => doc.removeEventListener("click", onClick, true);
}

/** Mounted once at the root, for as long as the application runs. */
export function ExternalLinkInterceptor(): null {
  useEffect(() => installExternalLinkInterceptor(document), []);
  return null;
}
