// The download cue: a small round "↓" badge that falls from above the top of the window to
// near its bottom over a second, so a download started from a full-screen view is noticed.
// Left out for those who prefer reduced motion.
const FALL_MS = 1000;

export function playDownloadCue(): void {
  if (typeof window === "undefined" || window.matchMedia?.("(prefers-reduced-motion: reduce)").matches) return;
  const badge = document.createElement("div");
  badge.textContent = "↓";
  badge.setAttribute("aria-hidden", "true");
  badge.className =
    "pointer-events-none fixed left-1/2 top-0 z-[100] flex size-[2.25rem] -translate-x-1/2 items-center justify-center rounded-full bg-primary text-primary-foreground shadow-lg";
  document.body.append(badge);
  const animation = badge.animate?.(
    [
      { transform: "translate(-50%, -2.25rem)", opacity: 0 },
      { opacity: 1, offset: 0.25 },
      { opacity: 1, offset: 0.85 },
      { transform: "translate(-50%, 90vh)", opacity: 0 },
    ],
    { duration: FALL_MS, easing: "ease-in" },
  );
  if (animation) animation.onfinish = () => badge.remove();
  else badge.remove();
}
