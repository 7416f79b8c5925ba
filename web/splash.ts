// The start page's splash (narrow screens only) fades out once the application is up.

const FADE_MS = 500;

export function hideSplash(doc: Document = document): void {
  const splash = doc.getElementById("splash");
  if (!splash || splash.classList.contains("is-hiding")) return;
  splash.classList.add("is-hiding");
  setTimeout(() => splash.remove(), FADE_MS);
}

/** Hides the splash after two animation frames, so the first real frame is painted under it. */
export function hideSplashAfterPaint(): void {
  requestAnimationFrame(() => requestAnimationFrame(() => hideSplash()));
}
