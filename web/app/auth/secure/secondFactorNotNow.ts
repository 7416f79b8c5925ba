// "Not now" on the secure-account gate lasts for the browser session of the sign-in session
// it was given in: it sits in session storage (gone when the browser session ends, kept over a
// reload) and names the session id (a new sign-in asks again).
export const NOT_NOW_KEY = "velto:second-factor-not-now";

export function choseNotNow(sessionId: string): boolean {
  try {
    return sessionStorage.getItem(NOT_NOW_KEY) === sessionId;
  } catch {
    return false;
  }
}

export function rememberNotNow(sessionId: string): void {
  try {
    sessionStorage.setItem(NOT_NOW_KEY, sessionId);
  } catch {
    // Storage blocked: the choice lasts as long as the gate stays mounted.
  }
}
