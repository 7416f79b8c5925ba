// "Trust this device" inside the shell. A browser keeps the service's trust cookie; the shell's
// web view keeps no cookies on its own origin, so the service also hands the trust token over
// in `set-auth-trust-device`, and the shell sends it back as `x-auth-trust-device` with the
// sign-ins that would otherwise ask for the second factor.
import { isDesktopShell } from "../platform/shell/native";

export const TRUSTED_DEVICE_KEY = "velto.auth.trusted-device";
const SIGN_INS_ASKING_SECOND_FACTOR = new Set(["/sign-in/email", "/sign-in/email-otp"]);

export function addTrustedDeviceHeader(path: string, headers: Headers): void {
  if (!isDesktopShell() || !SIGN_INS_ASKING_SECOND_FACTOR.has(path)) return;
  try {
    const token = localStorage.getItem(TRUSTED_DEVICE_KEY);
    if (token) headers.set("x-auth-trust-device", token);
  } catch {
    // Storage blocked: the second factor is asked for, which is the safe side.
  }
}

export function keepTrustedDeviceToken(response: Response): void {
  if (!isDesktopShell()) return;
  const token = response.headers.get("set-auth-trust-device");
  if (!token) return;
  try {
    localStorage.setItem(TRUSTED_DEVICE_KEY, token);
  } catch {
    // Storage blocked: this device is asked for the second factor next time.
  }
}
