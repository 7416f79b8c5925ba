// The signed-in user kept on the device, so the application can be painted for them before the
// session check answers. A stored value without an id or an e-mail address is no snapshot.
import type { SessionUser, UserSnapshot } from "./types";

export const SESSION_USER_KEY = "velto.auth.session-user";

export function parseUserSnapshot(stored: string | null): UserSnapshot | null {
  if (!stored) return null;
  let value: unknown;
  try {
    value = JSON.parse(stored);
  } catch {
    return null;
  }
  const user = value as Partial<Record<keyof UserSnapshot, unknown>> | null;
  if (!user || typeof user !== "object") return null;
  if (typeof user.id !== "string" || !user.id || typeof user.email !== "string" || !user.email) return null;
  return {
    id: user.id,
    email: user.email,
    name: typeof user.name === "string" ? user.name : "",
    image: typeof user.image === "string" && user.image ? user.image : null,
  };
}

export function getCachedSessionUser(): UserSnapshot | null {
  try {
    return parseUserSnapshot(localStorage.getItem(SESSION_USER_KEY));
  } catch {
    return null;
  }
}

export function setCachedSessionUser(user: Pick<SessionUser, "id" | "email" | "name" | "image">): void {
  const snapshot: UserSnapshot = { id: user.id, email: user.email, name: user.name ?? "", image: user.image || null };
  try {
    localStorage.setItem(SESSION_USER_KEY, JSON.stringify(snapshot));
  } catch {
    // Storage blocked: the next start shows the frame without a user until the check answers.
  }
}

export function clearCachedSessionUser(): void {
  try {
    localStorage.removeItem(SESSION_USER_KEY);
  } catch {
    // Nothing stored where storage is blocked.
  }
}
