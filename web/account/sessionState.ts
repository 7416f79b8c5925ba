// The sign-in session as this window knows it, read from "/get-session". One read runs at a
// time; a read asked for while one is running runs again once it ends, so the last answer
// always reflects the latest change.
import { useSyncExternalStore } from "react";
import { callAuth } from "./authClient";
import type { AuthError, SessionData } from "./types";

export interface SessionState {
  /** The session, or null when signed out or not known yet. */
  data: SessionData | null;
  /** True until the first read has answered. */
  isPending: boolean;
  /** True while a read runs (the first or a later one). */
  isChecking: boolean;
  error: AuthError | null;
}

let state: SessionState = { data: null, isPending: true, isChecking: false, error: null };
const subscribers = new Set<() => void>();
let running: Promise<void> | null = null;
let again = false;

function setState(next: Partial<SessionState>): void {
  state = { ...state, ...next };
  for (const subscriber of [...subscribers]) subscriber();
}

/** A reply counts as a session only with both the session and its user. */
export function sessionFromReply(reply: unknown): SessionData | null {
  const body = reply as Partial<SessionData> | null;
  if (!body || typeof body !== "object") return null;
  const { session, user } = body;
  if (!session || typeof session.id !== "string" || !user || typeof user.id !== "string") return null;
  return { session, user };
}

async function readOnce(): Promise<void> {
  setState({ isChecking: true });
  const reply = await callAuth<unknown>("/get-session");
  if (reply.error) {
    // An unreachable service says nothing about the session: keep what we had. A refusal means
    // there is none.
    if (reply.error.status === 0) setState({ isPending: false, isChecking: false, error: reply.error });
    else setState({ data: null, isPending: false, isChecking: false, error: reply.error });
    return;
  }
  setState({ data: sessionFromReply(reply.data), isPending: false, isChecking: false, error: null });
}

export function refetchSession(): Promise<void> {
  if (running) {
    again = true;
    return running;
  }
  running = (async () => {
    do {
      again = false;
      await readOnce();
    } while (again);
  })().finally(() => {
    running = null;
  });
  return running;
}

/** Sets the session without asking the service (sign-out already knows the answer). */
export function setSignedOut(): void {
  setState({ data: null, isPending: false, error: null });
}

export function getSessionState(): SessionState {
  return state;
}

export function subscribeSession(subscriber: () => void): () => void {
  subscribers.add(subscriber);
  return () => subscribers.delete(subscriber);
}

export function useSession(): SessionState {
  return useSyncExternalStore(subscribeSession, getSessionState, getSessionState);
}
