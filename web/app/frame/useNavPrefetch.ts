// Hovering or focusing a navigation entry starts reading the screen's first data, so the
// screen usually opens with it. Only where a precise pointer hovers: on touch screens a
// "hover" is the tap itself and would only duplicate the screen's own read.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import type { AppView } from "../../navigation/types";
import { useProfiles } from "../../account/profiles/profileContext";
import { contactRequestsQuery } from "../../people";
import {
  agentConfigQuery,
  integrationsListQuery,
  needsYouTasksQuery,
  workflowsFirstPageQuery,
} from "./navQueries";
import { PRECISE_HOVER_QUERY, useMediaQuery } from "../../ui/useMediaQuery";

export function useNavPrefetch(): (view: AppView) => void {
  const queryClient = useQueryClient();
  const { activeProfileId } = useProfiles();
  const canHover = useMediaQuery(PRECISE_HOVER_QUERY);

  return useCallback(
    (view: AppView) => {
      if (!canHover || !activeProfileId) return;
      // prefetchQuery never throws and keeps fresh data as it is.
      switch (view) {
        case "home":
          void queryClient.prefetchQuery(agentConfigQuery(activeProfileId));
          return;
        case "tasks":
          void queryClient.prefetchQuery(needsYouTasksQuery(activeProfileId));
          return;
        case "people":
          void queryClient.prefetchQuery(contactRequestsQuery(activeProfileId));
          return;
        case "vault":
          // The Vault's code stays out of the first load; hovering is early enough to fetch it.
          void import("../../vault").then((vault) => vault.prefetchVaultScreen(queryClient, activeProfileId));
          return;
        case "integrations":
          void queryClient.prefetchQuery(integrationsListQuery(activeProfileId));
          return;
        case "workflows":
          void queryClient.prefetchQuery(workflowsFirstPageQuery(activeProfileId));
          return;
        default:
          return;
      }
    },
    [queryClient, activeProfileId, canHover],
  );
}
