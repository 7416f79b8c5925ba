// The signed-in account's profiles and which one is active. Switching tells the service, drops
// the access token (it names the profile) and the cached data of areas that belong to the old
// profile, and bumps the epoch so screens keyed by it start afresh.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo, useState, type ReactNode } from "react";
import { resetVaultAccessToken } from "../../platform/http/accessToken";
import { track } from "../../telemetry/analytics";
import { chooseActiveProfile } from "./activeProfile";
import { ProfileContext, type ProfileContextValue } from "./profileContext";
import { postCreateProfile, postProfileOnboarded, postSwitchProfile } from "./profileRequests";
import { PROFILES_QUERY_KEY, profilesQuery } from "./profilesQuery";

// Areas whose cached data must be read again for the new profile.
const AREAS_RELOADED_ON_SWITCH = ["skills", "workflows", "integrations"] as const;

export function ProfileProvider({ children }: { children?: ReactNode }) {
  const queryClient = useQueryClient();
  const list = useQuery(profilesQuery);
  const [localActiveId, setLocalActiveId] = useState<string | null>(null);
  const [profileEpoch, setProfileEpoch] = useState(0);
  const [isSwitchingProfile, setSwitching] = useState(false);

  const profiles = useMemo(() => list.data?.profiles ?? [], [list.data]);
  const activeProfile = chooseActiveProfile(profiles, list.data?.activeProfileId, localActiveId);

  const refresh = useCallback(async () => {
    await queryClient.invalidateQueries({ queryKey: PROFILES_QUERY_KEY });
  }, [queryClient]);

  const switchProfile = useCallback(
    async (id: string) => {
      setSwitching(true);
      try {
        const profile = await postSwitchProfile(id);
        track("profile_switched");
        resetVaultAccessToken();
        setLocalActiveId(profile.id);
        setProfileEpoch((epoch) => epoch + 1);
        // The list's own active id names the old profile until it is read again.
        queryClient.setQueryData(PROFILES_QUERY_KEY, (old) => (old ? { ...old, activeProfileId: profile.id } : old));
        void queryClient.invalidateQueries({ queryKey: PROFILES_QUERY_KEY });
        for (const area of AREAS_RELOADED_ON_SWITCH) queryClient.removeQueries({ queryKey: [area] });
      } finally {
        setSwitching(false);
      }
    },
    [queryClient],
  );

  const createProfile = useCallback(
    async (name: string) => {
      const profile = await postCreateProfile(name);
      track("profile_created");
      await refresh();
      return profile;
    },
    [refresh],
  );

  const completeOnboarding = useCallback(
    async (id: string) => {
      await postProfileOnboarded(id);
      await refresh();
    },
    [refresh],
  );

  const value = useMemo<ProfileContextValue>(
    () => ({
      profiles,
      activeProfile,
      activeProfileId: activeProfile?.id ?? null,
      profileEpoch,
      isLoading: list.isPending,
      isSwitchingProfile,
      error: list.error,
      refresh,
      switchProfile,
      createProfile,
      completeOnboarding,
    }),
    [profiles, activeProfile, profileEpoch, list.isPending, isSwitchingProfile, list.error, refresh, switchProfile, createProfile, completeOnboarding],
  );
  return <ProfileContext.Provider value={value}>{children}</ProfileContext.Provider>;
}
