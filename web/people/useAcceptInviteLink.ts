// Accepts the invites meant for the signed-in user once per profile and start: the one whose
// link opened the app, or any waiting for their address on a profile not checked yet. The
// people connected are named in a toast and every contact list is read again.
import { useEffect } from "react";
import { useProfiles } from "../account/profiles/profileContext";
import { reportError, reportSuccess } from "../platform/errors/reportError";
import { acceptInvites, CONNECTION_FAILURES, connectedText } from "./connectionCalls";
import { useRefreshContacts } from "./contactHooks";
import { addressWithoutInvite, inviteToken, invitesChecked, markInvitesChecked, shouldAcceptInvites } from "./inviteLink";

// Profiles asked about in this start, so remounting the frame never asks twice.
const askedThisStart = new Set<string>();

function dropTokenFromAddress(): void {
  window.history.replaceState(window.history.state, "", addressWithoutInvite(window.location.href));
}

export function useAcceptInviteLink(): void {
  const { activeProfileId } = useProfiles();
  const refresh = useRefreshContacts();

  useEffect(() => {
    if (activeProfileId === null || askedThisStart.has(activeProfileId)) return;
    askedThisStart.add(activeProfileId);
    const token = inviteToken(window.location.search);
    if (!shouldAcceptInvites(token, invitesChecked(activeProfileId))) return;
    acceptInvites(token ?? undefined).then(
      (names) => {
        markInvitesChecked(activeProfileId);
        if (token) dropTokenFromAddress();
        if (names.length > 0) {
          reportSuccess(connectedText(names));
          void refresh();
        }
      },
      (error: unknown) => {
        // A link that cannot be used is said once and leaves the address; without a link the
        // check is quietly tried again at the next start.
        if (!token) return;
        dropTokenFromAddress();
        reportError(error, { fallback: CONNECTION_FAILURES.acceptInvites });
      },
    );
  }, [activeProfileId, refresh]);
}
