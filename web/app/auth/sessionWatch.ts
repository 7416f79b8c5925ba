// When the session is read again: when the window becomes visible (at most once per 5 s), when
// the browser comes back online, when this or another tab says it changed, and when the shell's
// sign-in API hands over a new session token.
import { onSessionChanged } from "../../platform/http/authSession";
import { refetchSession } from "../../account/sessionState";
import { onSessionSignal } from "../../account/sessionSignal";

export const VISIBLE_REFETCH_GAP_MS = 5_000;

export function watchSession(refetch: () => unknown = refetchSession, now: () => number = Date.now): () => void {
  let lastVisibleRead = Number.NEGATIVE_INFINITY;
  const onVisible = () => {
    if (document.visibilityState !== "visible") return;
    if (now() - lastVisibleRead < VISIBLE_REFETCH_GAP_MS) return;
    lastVisibleRead = now();
    void refetch();
  };
  const onOnline = () => void refetch();
  document.addEventListener("visibilitychange", onVisible);
  window.addEventListener("online", onOnline);
  const stopSignal = onSessionSignal(() => void refetch());
  const stopToken = onSessionChanged(() => void refetch());
  return () => {
    document.removeEventListener("visibilitychange", onVisible);
    window.removeEventListener("online", onOnline);
    stopSignal();
    stopToken();
  };
}
