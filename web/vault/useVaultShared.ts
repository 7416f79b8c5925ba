// "Shared with me" for the active profile.
import { useQuery } from "@tanstack/react-query";
import { useProfiles } from "../account/profiles/profileContext";
import { vaultSharedQuery } from "./queries";

export function useVaultShared(enabled = true) {
  const { activeProfileId } = useProfiles();
  const query = useQuery({ ...vaultSharedQuery(activeProfileId ?? ""), enabled: enabled && !!activeProfileId });
  return { ...query, shares: query.data ?? [] };
}
