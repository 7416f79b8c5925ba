// The way this device signed in last, so the sign-in screen can open in the same mode and mark
// the button used last. Inside the shell it is a local preference; in a browser it is the
// sign-in API's own last-used-method cookie, which the client also writes after a sign-in.
import { isDesktopShell } from "../../platform/shell/native";
import type { SignInMethod } from "../../account/types";

export const LAST_SIGN_IN_METHOD_KEY = "velto:last-sign-in-method";
export const LAST_SIGN_IN_METHOD_COOKIE = "velto.last_used_login_method";
const METHODS: readonly SignInMethod[] = ["email", "email-otp", "passkey", "google", "apple"];
const COOKIE_MAX_AGE_S = 400 * 24 * 60 * 60;

export function parseSignInMethod(value: string | null | undefined): SignInMethod | null {
  return METHODS.find((method) => method === value) ?? null;
}

export function cookieValue(cookies: string, name: string): string | null {
  for (const part of cookies.split(";")) {
    const [key, ...rest] = part.trim().split("=");
    if (key === name) {
      try {
        return decodeURIComponent(rest.join("="));
      } catch {
        return rest.join("=");
      }
    }
  }
  return null;
}

export function getLastSignInMethod(): SignInMethod | null {
  try {
    if (isDesktopShell()) return parseSignInMethod(localStorage.getItem(LAST_SIGN_IN_METHOD_KEY));
    return parseSignInMethod(cookieValue(document.cookie, LAST_SIGN_IN_METHOD_COOKIE));
  } catch {
    return null;
  }
}

export function rememberSignInMethod(method: SignInMethod): void {
  try {
    if (isDesktopShell()) localStorage.setItem(LAST_SIGN_IN_METHOD_KEY, method);
    else document.cookie = `${LAST_SIGN_IN_METHOD_COOKIE}=${method}; path=/; max-age=${COOKIE_MAX_AGE_S}; samesite=lax`;
  } catch {
    // Storage blocked: the screen opens in its default mode next time.
  }
}
