// The navigation's entries and badges for the signed-in user and the active profile.
import { useQuery } from "@tanstack/react-query";
import { readPreference } from "../../ui/preferenceStorage";
import { useProfiles } from "../../account/profiles/profileContext";
import { isStaffRole, visibleNavItems, type NavItem, type NavItemId } from "./navItems";
import { contactRequestsQuery } from "../../people";
import {
  hasOwnWorkflowQuery,
  needsYouCount,
  needsYouTasksQuery,
  pageSourcesQuery,
  waitingRunsCount,
  waitingRunsQuery,
} from "./navQueries";

export const WORKFLOWS_ENABLED_KEY = "velto:workflows-enabled";

export interface Navigation {
  items: NavItem[];
  badges: Partial<Record<NavItemId, number>>;
  isStaff: boolean;
  /** Runs waiting for the user; the "Pending tasks" shortcut only works while there is one. */
  waitingRuns: number;
}

// Queries for no profile are never run: nothing is fetched while no profile is active.
const NO_PROFILE = "";

export function useNavigation(role: string | null | undefined): Navigation {
  const { activeProfileId } = useProfiles();
  const profileId = activeProfileId ?? NO_PROFILE;
  const enabled = activeProfileId !== null;
  const pageSources = useQuery({ ...pageSourcesQuery(profileId), enabled });
  const ownWorkflows = useQuery({ ...hasOwnWorkflowQuery(profileId), enabled });
  const needsYou = useQuery({ ...needsYouTasksQuery(profileId), enabled });
  // The People entry counts the requests waiting on the user: the same list the screen shows.
  const requests = useQuery({ ...contactRequestsQuery(profileId), enabled, retry: false });
  const waiting = useQuery({ ...waitingRunsQuery(profileId), enabled });

  const isStaff = isStaffRole(role);
  const items = visibleNavItems({
    isStaff,
    hasPageSources: (pageSources.data?.length ?? 0) > 0,
    workflowsEnabled: readPreference(WORKFLOWS_ENABLED_KEY) === "true",
    hasOwnWorkflows: ownWorkflows.data === true,
  });
  const waitingRuns = waitingRunsCount(waiting.data);
  return {
    items,
    isStaff,
    waitingRuns,
    badges: { tasks: needsYouCount(needsYou.data), people: requests.data?.length ?? 0, workflows: waitingRuns },
  };
}
