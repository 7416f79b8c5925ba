// The transport of the sign-in client: every call to /api/auth carries the sign-in options,
// passes through step-up confirmation and hands the credential headers of the reply over.
import { applyAuthReplyHeaders, authRequestOptions } from "./authSession";
import { withConfirmation } from "./confirmation";
import { authBaseUrl } from "../endpoints";
import { UNREACHABLE } from "../errors/friendlyError";
import { reachOrFail } from "../errors/requestError";

/** `path` follows "/api/auth" (e.g. "/two-factor/verify-totp"). */
export function signInFetch(path: string, init: RequestInit = {}): Promise<Response> {
  const url = `${authBaseUrl()}/api/auth${path}`;
  const attempt = async () => {
    const response = await fetch(url, authRequestOptions(init, url));
    applyAuthReplyHeaders(response);
    return response;
  };
  return reachOrFail(() => withConfirmation(attempt), UNREACHABLE.signIn);
}
