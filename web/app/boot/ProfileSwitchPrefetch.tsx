// After a profile switch the new profile's Vault limits and items are read straight away, so
// Saved (which stays mounted across profiles) shows the new profile's files without a wait.
// The Vault's code is fetched only when a switch happens.
import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { useProfiles } from "../../account/profiles/profileContext";

export function ProfileSwitchPrefetch(): null {
  const queryClient = useQueryClient();
  const { activeProfileId } = useProfiles();
  const previous = useRef(activeProfileId);

  useEffect(() => {
    const before = previous.current;
    previous.current = activeProfileId;
    if (before === null || activeProfileId === null || before === activeProfileId) return;
    void import("../../vault/queries")
      .then(({ prefetchVaultForProfile }) => prefetchVaultForProfile(queryClient, activeProfileId))
      .catch(() => undefined);
  }, [activeProfileId, queryClient]);

  return null;
}
