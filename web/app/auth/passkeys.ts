// Passkey ceremonies, in a browser only (the shell's web view offers no platform passkeys).
// The service hands out WebAuthn options and checks the signed answer; the browser library is
// loaded on first use so it never weighs on the first screen.
import { callAuth } from "../../account/authClient";
import type { AuthError, AuthReply } from "../../account/types";

export const PASSKEYS_UNSUPPORTED = "Passkeys are not supported on this device.";
/** The `status` of a failure inside the browser's ceremony (never an HTTP status). */
export const CEREMONY_FAILED = -1;

const library = () => import("@simplewebauthn/browser");

export async function passkeysSupported(): Promise<boolean> {
  return (await library()).browserSupportsWebAuthn();
}

export async function passkeyAutofillSupported(): Promise<boolean> {
  return (await library()).browserSupportsWebAuthnAutofill();
}

/** Stops a passkey request in progress (the autofill one when the view closes). */
export async function cancelPasskeyRequest(): Promise<void> {
  (await library()).WebAuthnAbortService.cancelCeremony();
}

function failed(error: unknown): { data: null; error: AuthError } {
  const message = error instanceof Error ? error.message : String(error);
  const name = error instanceof Error ? error.name : undefined;
  return { data: null, error: { message, status: CEREMONY_FAILED, code: name } };
}

/** Signs in with a passkey; `autofill` waits for the user to pick one in the e-mail field. */
export async function signInWithPasskey({ autofill = false } = {}): Promise<AuthReply<unknown>> {
  const { startAuthentication } = await library();
  const options = await callAuth<Parameters<typeof startAuthentication>[0]["optionsJSON"]>("/passkey/generate-authenticate-options");
  if (options.error) return options;
  let response;
  try {
    response = await startAuthentication({ optionsJSON: options.data, useBrowserAutofill: autofill });
  } catch (error) {
    return failed(error);
  }
  return callAuth("/passkey/verify-authentication", { response });
}

/** Registers a passkey kept by this device (its platform authenticator) for the signed-in account. */
export async function registerPasskey(name?: string): Promise<AuthReply<unknown>> {
  const { startRegistration } = await library();
  const options = await callAuth<Parameters<typeof startRegistration>[0]["optionsJSON"]>("/passkey/generate-register-options");
  if (options.error) return options;
  const optionsJSON = {
    ...options.data,
    authenticatorSelection: { ...options.data.authenticatorSelection, authenticatorAttachment: "platform" as const },
  };
  let response;
  try {
    response = await startRegistration({ optionsJSON });
  } catch (error) {
    return failed(error);
  }
  return callAuth("/passkey/verify-registration", name ? { response, name } : { response });
}
