// The start page's splash (narrow screens only; wider ones never show it) covers the window
// until the application has something real to paint, then fades out.

const FADE_MS = 500;
export const SPLASH_LIMIT_MS = 1_500;

export function hideSplash(doc: Document = document): void {
  const splash = doc.getElementById("splash");
  if (!splash || splash.classList.contains("is-hiding")) return;
  splash.classList.add("is-hiding");
  setTimeout(() => splash.remove(), FADE_MS);
}

/** Runs `fn` once two frames have been painted after now. */
export function afterTwoFrames(fn: () => void): void {
  requestAnimationFrame(() => requestAnimationFrame(fn));
}

/**
 * Hides the splash two frames after `ready` settles (the cache restored, the launch links
 * applied), so the first real frame is painted under it; a boot that takes longer than
 * `limitMs` shows what it has rather than keep the user waiting behind the splash.
 */
export function hideSplashWhenReady(ready: Promise<unknown>, limitMs = SPLASH_LIMIT_MS): void {
  let started = false;
  const hide = () => {
    if (started) return;
    started = true;
    clearTimeout(limit);
    afterTwoFrames(() => hideSplash());
  };
  const limit = setTimeout(hide, limitMs);
  ready.then(hide, hide);
}
