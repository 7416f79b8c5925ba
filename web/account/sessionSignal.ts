// "The session changed": said after a sign-in, sign-out or verification in this tab, heard by
// everything in this tab that shows the session and by the other tabs of the same origin
// (through a BroadcastChannel, or a storage event where there is none).
const CHANNEL = "velto:auth-session";
const STORAGE_SIGNAL_KEY = "velto.auth.session-signal";

const listeners = new Set<() => void>();
let channel: BroadcastChannel | null | undefined;

function broadcastChannel(): BroadcastChannel | null {
  if (channel === undefined) {
    channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(CHANNEL) : null;
    channel?.addEventListener("message", () => emitLocally());
  }
  return channel;
}

function emitLocally(): void {
  for (const listener of [...listeners]) listener();
}

export function notifySessionChanged(): void {
  emitLocally();
  const other = broadcastChannel();
  if (other) {
    other.postMessage("changed");
    return;
  }
  try {
    localStorage.setItem(STORAGE_SIGNAL_KEY, String(Date.now()));
  } catch {
    // Storage blocked: other tabs catch up when they become visible again.
  }
}

/** Calls `listener` when this tab or another one says the session changed; returns an unsubscribe. */
export function onSessionSignal(listener: () => void): () => void {
  broadcastChannel();
  listeners.add(listener);
  const onStorage = (event: StorageEvent) => {
    if (event.key === STORAGE_SIGNAL_KEY) listener();
  };
  window.addEventListener("storage", onStorage);
  return () => {
    listeners.delete(listener);
    window.removeEventListener("storage", onStorage);
  };
}
