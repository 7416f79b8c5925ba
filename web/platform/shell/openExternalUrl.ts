// Opening an address outside the application. Inside the shell `window.open` without a user
// gesture is dropped silently, so the shell's opener hands it to the system browser instead.
import { invokeNative, isDesktopShell } from "./native";

const OPENABLE = new Set(["http:", "https:", "mailto:", "tel:"]);
export const CANNOT_OPEN = "This link can't be opened.";

/** Only web, mail and phone links leave the app; anything else (javascript:, file:) is refused. */
function openable(url: string): string {
  try {
    const parsed = new URL(url);
    if (OPENABLE.has(parsed.protocol)) return parsed.href;
  } catch {
    // Not an absolute URL: refused below.
  }
  throw new Error(CANNOT_OPEN);
}

export async function openExternalUrl(url: string): Promise<void> {
  const target = openable(url);
  if (isDesktopShell()) {
    await invokeNative("opener_open_url", { url: target });
    return;
  }
  window.open(target, "_blank", "noopener,noreferrer");
}

/**
 * Checkout pages: the caller opens a blank window during the click (so pop-up blockers let it
 * through) and hands it here once the address is known; without one the current window goes.
 */
export function openCheckoutUrl(url: string, preopened?: Window | null): void {
  const target = openable(url);
  if (preopened && !preopened.closed) preopened.location.href = target;
  else window.location.assign(target);
}
