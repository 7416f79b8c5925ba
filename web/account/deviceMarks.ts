// Whether this device has signed in before, so a returning user sees the application frame
// while the session check runs instead of the sign-in screen flashing by. Inside the shell the
// stored session token is the mark; in a browser a flag of its own.
import { readSessionToken } from "../platform/http/authSession";
import { isDesktopShell } from "../platform/shell/native";

export const AUTH_KNOWN_KEY = "velto.auth.known";

export function getAuthKnown(): boolean {
  if (isDesktopShell()) return readSessionToken() !== null;
  try {
    return localStorage.getItem(AUTH_KNOWN_KEY) === "1";
  } catch {
    return false;
  }
}

export function setAuthKnown(): void {
  if (isDesktopShell()) return;
  try {
    localStorage.setItem(AUTH_KNOWN_KEY, "1");
  } catch {
    // Storage blocked: the device just looks new next time.
  }
}

export function clearAuthKnown(): void {
  if (isDesktopShell()) return;
  try {
    localStorage.removeItem(AUTH_KNOWN_KEY);
  } catch {
    // Nothing stored where storage is blocked.
  }
}
