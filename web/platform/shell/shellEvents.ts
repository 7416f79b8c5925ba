// Events between the page and the shell (window state, update progress and the like).
// Outside the shell there is nobody to talk to: listening is a no-op and emitting drops.
import type { Unlisten } from "../types";

/** Calls `handler` for every shell event named `event` until the returned function is called. */
export async function listenShell<T = unknown>(event: string, handler: (payload: T) => void): Promise<Unlisten> {
  const shell = window.__VELTO__;
  if (!shell) return () => {};
  return await shell.listen(event, (payload) => handler(payload as T));
}

export async function emitShell(event: string, payload?: unknown): Promise<void> {
  await window.__VELTO__?.emit(event, payload);
}
