// The upload limits as the screen needs them: still loading, failed (with the sentence to
// show), or ready.
import { useQuery } from "@tanstack/react-query";
import { friendlyAreaErrorMessage } from "../platform/errors/friendlyError";
import { HEALTH_FAILED } from "../platform/http/health";
import { useProfiles } from "../account/profiles/profileContext";
import { vaultHealthQuery } from "./queries";
import type { UploadLimits } from "./types";

export type VaultHealthState =
  | { status: "loading" }
  | { status: "error"; message: string; retry: () => void }
  | { status: "ready"; service: string; upload: UploadLimits };

export function useVaultHealth(): VaultHealthState {
  const { activeProfileId } = useProfiles();
  const query = useQuery({ ...vaultHealthQuery(activeProfileId ?? ""), enabled: !!activeProfileId });
  if (query.data) return { status: "ready", service: query.data.service, upload: query.data.upload };
  if (query.isError) {
    return {
      status: "error",
      message: friendlyAreaErrorMessage("savedItems", query.error, HEALTH_FAILED),
      retry: () => void query.refetch(),
    };
  }
  return { status: "loading" };
}
