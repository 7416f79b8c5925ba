// Invites opened from a mailed link ("{web}/?invite={token}") and invites waiting for the
// user's address. Accepting them is asked for once per profile: the mark below says a profile
// was checked, and a token in the address is always used, even for a checked profile.
import { readPreference, writePreference } from "../ui/preferenceStorage";

export const INVITE_PARAM = "invite";
export const invitesCheckedKey = (profileId: string) => `velto:invites-checked:${profileId}`;

export function inviteToken(search: string): string | null {
  const token = new URLSearchParams(search).get(INVITE_PARAM)?.trim();
  return token ? token : null;
}

export const invitesChecked = (profileId: string): boolean => readPreference(invitesCheckedKey(profileId)) === "1";
export const markInvitesChecked = (profileId: string): void => writePreference(invitesCheckedKey(profileId), "1");

/** Whether to ask the service to accept invites now. */
export function shouldAcceptInvites(token: string | null, checked: boolean): boolean {
  return token !== null || !checked;
}

/** The address without its invite token, everything else (other values, the route) as it was. */
export function addressWithoutInvite(href: string): string {
  const url = new URL(href);
  url.searchParams.delete(INVITE_PARAM);
  return url.pathname + url.search + url.hash;
}
