// The ways this account can confirm it's them, as the service lists them. Passkeys count only
// where this device can use one; "sign-in" (signing in again) is always possible.
export type ConfirmMethod = "password" | "totp" | "passkey" | "sign-in";

const KNOWN: readonly ConfirmMethod[] = ["password", "totp", "passkey", "sign-in"];

export function usableConfirmMethods(reply: unknown, passkeysOffered: boolean): ConfirmMethod[] {
  const listed = (reply as { methods?: unknown } | null)?.methods;
  const methods = Array.isArray(listed) ? KNOWN.filter((method) => listed.includes(method)) : [];
  const usable = methods.filter((method) => method !== "passkey" || passkeysOffered);
  return usable.length ? usable : ["sign-in"];
}

/** "Use another way" moves to the next method, and from the last back to the first. */
export function nextConfirmMethod(methods: readonly ConfirmMethod[], current: ConfirmMethod): ConfirmMethod {
  return methods[(methods.indexOf(current) + 1) % methods.length];
}
