// Ending a staff member's "view as" session: the service hands the staff member's own session
// back, whatever the viewed account left in this window is dropped (offline conversations and
// the other sign-out clean-ups), and the window reloads on that person's page of the console.
import { callAuth } from "../../account/authClient";
import { runClearOnSignOut } from "../../account/signOutHandlers";
import { buildHash, homeRoute } from "../routing/routes";
import { captureError } from "../../platform/errors/errorCapture";

export const STOP_VIEWING_FAILED = "Couldn't stop viewing.";

/** Resolves once the reload is under way; rejects with STOP_VIEWING_FAILED when the service refuses. */
export async function stopViewing(viewedUserId: string, win: Window = window): Promise<void> {
  const reply = await callAuth("/admin/stop-impersonating", {});
  if (reply.error) throw new Error(STOP_VIEWING_FAILED, { cause: reply.error });
  for (const error of await runClearOnSignOut()) captureError(error, { source: "stopViewing" });
  win.location.hash = buildHash({ ...homeRoute, appView: "admin", staffUserId: viewedUserId });
  win.location.reload();
}
