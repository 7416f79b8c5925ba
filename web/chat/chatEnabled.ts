// Whether the chat may connect: a profile is active and its agent is provisioned. Once on for a
// profile it stays on while the configuration is read again (a slow or failed re-read must not
// drop a working chat); only a fresh "not_provisioned" or another profile turns it off.

export interface ChatEnabledState {
  profileId: string | null;
  enabled: boolean;
}

/**
 * `configStatus`: the `status` of a configuration read for this very profile, or undefined
 * while none is known (loading, failed, or still showing another profile's answer).
 */
export function nextChatEnabled(
  previous: ChatEnabledState,
  profileId: string | null,
  configStatus: string | null | undefined,
): ChatEnabledState {
  if (!profileId) return { profileId: null, enabled: false };
  const sameProfile = previous.profileId === profileId;
  if (configStatus === undefined) return { profileId, enabled: sameProfile && previous.enabled };
  return { profileId, enabled: configStatus !== "not_provisioned" };
}
