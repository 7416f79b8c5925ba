// When the session is read again: when the window becomes visible (at most once per 5 s), when
// the browser comes back online, when this or another tab says it changed, when the shell's
// sign-in API hands over a new session token, and, while a read could not reach the service,
// on its own after a pause that doubles from 1 s up to 30 s.
import { onSessionChanged } from "../../platform/http/authSession";
import { couldNotCheck, getSessionState, refetchSession, subscribeSession } from "../../account/sessionState";
import { onSessionSignal } from "../../account/sessionSignal";
import { queryRetryDelay } from "../../platform/queryClient";

export const VISIBLE_REFETCH_GAP_MS = 5_000;

function retryWhileUnchecked(refetch: () => unknown): () => void {
  let failures = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const onChange = () => {
    const { isChecking, error } = getSessionState();
    if (isChecking) return;
    if (!couldNotCheck(error)) {
      failures = 0;
      clearTimeout(timer);
      timer = undefined;
      return;
    }
    if (timer !== undefined) return;
    // The same pauses as a failed query's retries.
    const pause = queryRetryDelay(failures);
    failures += 1;
    timer = setTimeout(() => {
      timer = undefined;
      void refetch();
    }, pause);
  };
  const stop = subscribeSession(onChange);
  onChange();
  return () => {
    stop();
    clearTimeout(timer);
  };
}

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
  const stopRetry = retryWhileUnchecked(refetch);
  return () => {
    stopRetry();
    document.removeEventListener("visibilitychange", onVisible);
    window.removeEventListener("online", onOnline);
    stopSignal();
    stopToken();
  };
}
