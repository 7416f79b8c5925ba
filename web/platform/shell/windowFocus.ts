// The query client refetches stale data when the window comes back to the user. Out of the
// box it watches only the page's visibility, which never changes inside the desktop shell when
// the user switches to another application and back; the window's own focus and blur events do
// fire there (WebKitGTK sends them as the toplevel window is activated), so they drive it too.
import { focusManager } from "@tanstack/react-query";

export function followWindowFocus(target: Window = window): void {
  focusManager.setEventListener((setFocused) => {
    const focus = () => setFocused(true);
    // Focus moving into one of the page's own frames blurs the window too; coming back from
    // there refetches what is stale, which is harmless.
    const blur = () => setFocused(false);
    const visibility = () => setFocused(target.document.visibilityState !== "hidden");
    target.addEventListener("focus", focus);
    target.addEventListener("blur", blur);
    target.document.addEventListener("visibilitychange", visibility);
    return () => {
      target.removeEventListener("focus", focus);
      target.removeEventListener("blur", blur);
      target.document.removeEventListener("visibilitychange", visibility);
    };
  });
}
