// The sign-in screen can be opened by a link: the end of an e-mail link ("from" and maybe
// "error"), a sign-up invitation ("signup"), a reset link ("token"), a provider's page the
// user left with "Cancel" ("error=access_denied") or a broken reset link (any other "error"
// alone).
import type { SignInView } from "./signInState";

export interface SignInLink {
  view?: SignInView;
  email?: string;
  resetToken?: string;
  success?: string;
  error?: string;
  /** The query string held a one-time notice: take it out of the address. */
  clearQuery: boolean;
}

export const RESET_LINK_INVALID = "Reset link expired or invalid. Request a new one.";
export const SIGN_IN_CANCELLED = "Sign in was cancelled.";

const NOTICES: Record<string, string> = {
  "verify-email": "Email verified.",
  "approve-email-change": "Change approved. Open the link we sent to your new address.",
};

const LINK_ERRORS: Record<string, string> = {
  TOKEN_EXPIRED: "That link has expired.",
  INVALID_TOKEN: "That link is invalid or was already used.",
  USER_NOT_FOUND: "That link's account no longer exists.",
  INVALID_USER: "That link is for a different account. Sign out and open it again.",
};
const SEND_AGAIN = " Sign in and we'll send you a new one.";

export function readSignInLink(search: string): SignInLink {
  const query = new URLSearchParams(search);
  const from = query.get("from");
  const error = query.get("error");
  if (from && NOTICES[from]) {
    if (!error) return { success: NOTICES[from], clearQuery: true };
    const text = LINK_ERRORS[error] ?? "That link didn't work.";
    const resendable = error === "TOKEN_EXPIRED" || error === "INVALID_TOKEN";
    return { error: resendable ? text + SEND_AGAIN : text, clearQuery: true };
  }
  const signup = query.get("signup");
  if (signup !== null) return { view: "signup", email: signup, clearQuery: true };
  const token = query.get("token");
  if (token) return { view: "reset-password", resetToken: token, clearQuery: true };
  // The provider's page answers in its own lower-case codes; "Cancel" there lands here.
  if (error === "access_denied") return { view: "login", error: SIGN_IN_CANCELLED, clearQuery: true };
  if (error) return { view: "forgot-password", error: RESET_LINK_INVALID, clearQuery: true };
  return { clearQuery: false };
}
