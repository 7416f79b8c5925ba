// Signing out: the handlers that need the session first, then the service ends the session,
// then everything of the account is cleared from this device, whether or not the earlier
// steps worked (a failed call must not leave the account's data behind).
import type { QueryClient } from "@tanstack/react-query";
import { del } from "idb-keyval";
import { clearSessionToken } from "../platform/http/authSession";
import { reportError } from "../platform/errors/reportError";
import { track } from "../telemetry/analytics";
import { captureError } from "../platform/errors/errorCapture";
import { callAuth } from "./authClient";
import { clearAuthKnown } from "./deviceMarks";
import { setSignedOut } from "./sessionState";
import { runBeforeSignOut, runClearOnSignOut } from "./signOutHandlers";
import { clearCachedSessionUser } from "./userSnapshot";

export const SIGN_OUT_INCOMPLETE = "Could not sign out completely. Try again.";
/** The persisted query cache's key in idb-keyval's default store. */
export const PERSISTED_QUERY_CACHE_KEY = "velto-query-cache-v1";

export async function signOut(queryClient: QueryClient): Promise<void> {
  let failure: unknown = null;
  try {
    const handlerFailures = await runBeforeSignOut();
    const reply = await callAuth("/sign-out", {});
    if (reply.error) throw reply.error;
    if (handlerFailures.length) throw handlerFailures[0];
    track("signed_out");
  } catch (error) {
    failure = error;
    reportError(new Error(SIGN_OUT_INCOMPLETE, { cause: error }), { fallback: SIGN_OUT_INCOMPLETE });
  }
  for (const error of await runClearOnSignOut()) captureError(error, { source: "signOut" });
  queryClient.clear();
  clearSessionToken();
  clearAuthKnown();
  clearCachedSessionUser();
  setSignedOut();
  await deletePersistedQueryCache();
  if (failure !== null) throw failure;
}

async function deletePersistedQueryCache(): Promise<void> {
  try {
    await del(PERSISTED_QUERY_CACHE_KEY);
  } catch (error) {
    // Without IndexedDB (blocked, private mode) nothing was persisted in the first place.
    captureError(error, { source: "signOut" });
  }
}
