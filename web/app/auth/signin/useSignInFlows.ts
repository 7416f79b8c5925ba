// What the sign-in screen's buttons do. Every flow disables the screen while it runs and
// enables it again whatever the outcome; failures become one sentence in the banner or under
// the field concerned.
import { useRef, type Dispatch } from "react";
import { webAppBaseUrl } from "../../../platform/endpoints";
import { track } from "../../../telemetry/analytics";
import { callAuth } from "../../../account/authClient";
import { rememberSignInMethod } from "../lastSignInMethod";
import { startNativeSignIn } from "../nativeSignIn";
import { CEREMONY_FAILED, PASSKEYS_UNSUPPORTED, passkeysSupported, signInWithPasskey } from "../passkeys";
import { getSessionState, refetchSession } from "../../../account/sessionState";
import type { AuthError, AuthReply, SignInMethod, SocialProvider } from "../../../account/types";
import { CODE_LENGTH } from "./codeInput";
import { signInFailureText } from "./failureText";
import type { FieldErrors, SignInAction, SignInState, SignUpStep } from "./signInState";
import { isSignUpEmail } from "./signUpEmail";
import { firstTwoFactorMethod, twoFactorMethodsOf } from "./twoFactorReply";

const OTP_ERRORS: Record<string, string> = {
  INVALID_OTP: "That code isn't right.",
  OTP_EXPIRED: "That code has expired. Send a new one.",
  TOO_MANY_ATTEMPTS: "Too many tries. Send a new code.",
};
export const NOT_VERIFIED_YET = "Your email isn't verified yet. Open the newest link we sent, then try again.";
export const MIN_PASSWORD_LENGTH = 8;
const PASSWORD_TOO_SHORT = "Password must be at least 8 characters.";
export const INVALID_SIGN_UP_EMAIL = "Enter a valid email address.";

export interface SignInEnvironment {
  /** "browser" signs in with providers by redirecting the page; "phone" runs the native flow. */
  providerFlow: "browser" | "phone";
  /** Starts the resend cool-down. */
  startCooldown(): void;
}

export function useSignInFlows(state: SignInState, dispatch: Dispatch<SignInAction>, env: SignInEnvironment) {
  // The way the user started signing in, recorded once a second factor completes it.
  const pendingMethod = useRef<SignInMethod>("email");

  const fail = (error: AuthError | Error | null, text: string) => dispatch({ type: "error", text: signInFailureText(error, text) });

  async function run(task: () => Promise<void>): Promise<void> {
    dispatch({ type: "busy", busy: true });
    try {
      await task();
    } catch (error) {
      fail(error instanceof Error ? error : null, "Something went wrong. Try again.");
    } finally {
      dispatch({ type: "busy", busy: false });
    }
  }

  /** A sign-in answered: either a second factor is needed, or the session exists now. */
  async function signedIn(reply: AuthReply<unknown>, method: SignInMethod): Promise<void> {
    const methods = twoFactorMethodsOf(reply.data);
    if (methods) {
      pendingMethod.current = method;
      dispatch({ type: "go", view: "two-factor" });
      dispatch({ type: "twoFactorMethod", method: firstTwoFactorMethod(methods) });
      return;
    }
    track("signed_in", { method });
    rememberSignInMethod(method);
    await refetchSession();
  }

  function requireEmail(): boolean {
    if (state.email.trim()) return true;
    dispatch({ type: "fieldErrors", errors: { email: "Email is required." } });
    return false;
  }

  const email = () => state.email.trim();

  async function sendCode(): Promise<boolean> {
    const reply = await callAuth("/email-otp/send-verification-otp", { email: email(), type: "sign-in" });
    if (reply.error) {
      fail(reply.error, "Could not send a code.");
      return false;
    }
    env.startCooldown();
    return true;
  }

  return {
    sendCode: () => {
      if (!requireEmail()) return;
      return run(async () => {
        if (await sendCode()) dispatch({ type: "go", view: "email-code" });
      });
    },

    resendCode: () =>
      run(async () => {
        if (await sendCode()) dispatch({ type: "success", text: "We sent a new code." });
      }),

    verifyCode: () => {
      if (state.emailCode.length !== CODE_LENGTH) {
        dispatch({ type: "fieldErrors", errors: { code: "Enter the 6-digit code." } });
        return;
      }
      return run(async () => {
        const reply = await callAuth("/sign-in/email-otp", { email: email(), otp: state.emailCode });
        if (reply.error) {
          const known = reply.error.code ? OTP_ERRORS[reply.error.code] : undefined;
          dispatch({ type: "error", text: known ?? signInFailureText(reply.error, "That code didn't work.") });
          return;
        }
        await signedIn(reply, "email-otp");
      });
    },

    signInWithPassword: () => {
      const errors = {
        ...(state.email.trim() ? {} : { email: "Email is required." }),
        ...(state.password ? {} : { password: "Password is required." }),
      };
      if (Object.keys(errors).length) {
        dispatch({ type: "fieldErrors", errors });
        return;
      }
      return run(async () => {
        const reply = await callAuth("/sign-in/email", { email: email(), password: state.password });
        if (reply.error?.code === "EMAIL_NOT_VERIFIED") {
          dispatch({ type: "go", view: "email-sent" });
          return;
        }
        if (reply.error) return fail(reply.error, "Sign in failed.");
        await signedIn(reply, "email");
      });
    },

    signInWithPasskey: () =>
      run(async () => {
        if (!(await passkeysSupported())) return dispatch({ type: "error", text: PASSKEYS_UNSUPPORTED });
        const reply = await signInWithPasskey();
        if (reply.error) {
          // Closing the browser's passkey sheet is a change of mind, not a failure.
          if (reply.error.code === "NotAllowedError" || reply.error.code === "AbortError") return;
          return fail(reply.error.status === CEREMONY_FAILED ? null : reply.error, "Passkey sign in failed.");
        }
        await signedIn(reply, "passkey");
      }),

    /** Offers this site's passkeys in the e-mail field's suggestions; never blocks the form. */
    offerPasskeyAutofill: async () => {
      const reply = await signInWithPasskey({ autofill: true });
      // A suggestion nobody picked is no failure: the request ends quietly when the view
      // closes, another sign-in starts or the service offers no passkeys.
      if (reply.error) return;
      await run(() => signedIn(reply, "passkey"));
    },

    signInWithProvider: (provider: SocialProvider) =>
      run(async () => {
        if (env.providerFlow === "phone") {
          await startNativeSignIn(provider).catch((error) => fail(error instanceof Error ? error : null, "Sign in failed."));
          return;
        }
        const reply = await callAuth<{ url?: string }>("/sign-in/social", {
          provider,
          callbackURL: webAppBaseUrl(),
          errorCallbackURL: webAppBaseUrl(),
        });
        if (reply.error || !reply.data?.url) return fail(reply.error, "Sign in failed.");
        rememberSignInMethod(provider);
        window.location.assign(reply.data.url);
      }),

    continueSignUp: () => {
      if (state.signUpStep === "email") {
        if (!state.email.trim()) return dispatch({ type: "fieldErrors", errors: { email: "Email is required." } });
        if (!isSignUpEmail(email())) return dispatch({ type: "fieldErrors", errors: { email: INVALID_SIGN_UP_EMAIL } });
        return dispatch({ type: "signUpStep", step: "name" });
      }
      if (state.signUpStep === "name") {
        if (!state.name.trim()) return dispatch({ type: "fieldErrors", errors: { name: "Name is required." } });
        return dispatch({ type: "signUpStep", step: "password" });
      }
    },

    signUp: () => {
      // A field found wrong at the end is opened again with its reason.
      const reopen = (step: SignUpStep, errors: FieldErrors) => {
        dispatch({ type: "signUpStep", step });
        dispatch({ type: "fieldErrors", errors });
      };
      if (!state.name.trim()) return reopen("name", { name: "Name is required." });
      if (!state.email.trim()) return reopen("email", { email: "Email is required." });
      if (state.password.length < MIN_PASSWORD_LENGTH) return dispatch({ type: "fieldErrors", errors: { password: PASSWORD_TOO_SHORT } });
      return run(async () => {
        const reply = await callAuth("/sign-up/email", { name: state.name.trim(), email: email(), password: state.password });
        if (reply.error) return fail(reply.error, "Sign up failed.");
        track("signed_up", { method: "email" });
        await refetchSession();
        if (!getSessionState().data) dispatch({ type: "go", view: "email-sent" });
      });
    },

    checkVerified: () =>
      run(async () => {
        await refetchSession();
        if (getSessionState().data) return;
        if (!state.password) {
          dispatch({ type: "go", view: "login" });
          return;
        }
        const reply = await callAuth("/sign-in/email", { email: email(), password: state.password });
        if (reply.error?.code === "EMAIL_NOT_VERIFIED") return dispatch({ type: "error", text: NOT_VERIFIED_YET });
        if (reply.error) return fail(reply.error, "Sign in failed.");
        await signedIn(reply, "email");
      }),

    sendVerificationLink: () =>
      run(async () => {
        const reply = await callAuth("/send-verification-email", { email: email(), callbackURL: webAppBaseUrl() });
        if (reply.error) return fail(reply.error, "Could not send the link.");
        dispatch({ type: "success", text: "Sent. Check your inbox." });
      }),

    requestReset: () => {
      if (!requireEmail()) return;
      return run(async () => {
        const reply = await callAuth("/request-password-reset", { email: email(), redirectTo: webAppBaseUrl() });
        if (reply.error) return fail(reply.error, "Could not send reset link.");
        track("password_reset", { step: "requested" });
        dispatch({ type: "go", view: "reset-sent" });
      });
    },

    resetPassword: () => {
      if (!state.resetToken) return dispatch({ type: "error", text: "Reset link expired or invalid. Request a new one." });
      if (state.password.length < MIN_PASSWORD_LENGTH) return dispatch({ type: "fieldErrors", errors: { password: PASSWORD_TOO_SHORT } });
      return run(async () => {
        const reply = await callAuth("/reset-password", { newPassword: state.password, token: state.resetToken });
        if (reply.error) return fail(reply.error, "Could not reset password.");
        track("password_reset", { step: "done" });
        dispatch({ type: "resetToken", token: "" });
        dispatch({ type: "type", field: "password", value: "" });
        dispatch({ type: "go", view: "login" });
        dispatch({ type: "loginMode", mode: "password" });
        dispatch({ type: "success", text: "Password updated. Sign in with your new password." });
      });
    },

    verifySecondFactor: () => {
      const code = state.twoFactorCode.trim();
      if (!code) return dispatch({ type: "fieldErrors", errors: { code: "Enter your verification code." } });
      return run(async () => {
        const path = state.twoFactorMethod === "totp" ? "/two-factor/verify-totp" : "/two-factor/verify-backup-code";
        const reply = await callAuth(path, { code, trustDevice: state.trustDevice });
        if (reply.error) return fail(reply.error, "Verification failed.");
        await signedIn(reply, pendingMethod.current);
      });
    },
  };
}

export type SignInFlows = ReturnType<typeof useSignInFlows>;
