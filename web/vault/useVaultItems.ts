// Every item of the active profile with its indexing status; read again every few seconds
// while the service is still indexing something.
import { useQuery } from "@tanstack/react-query";
import { useProfiles } from "../account/profiles/profileContext";
import { vaultItemsQuery } from "./queries";

export function useVaultItems(enabled = true) {
  const { activeProfileId } = useProfiles();
  const query = useQuery({ ...vaultItemsQuery(activeProfileId ?? ""), enabled: enabled && !!activeProfileId });
  return {
    ...query,
    items: query.data?.items ?? [],
    hasActiveContextJobs: query.data?.hasActiveContextJobs ?? false,
  };
}
