// The profile list in the query cache: read once and kept (fresh for 2 minutes, never evicted),
// so boot can prefetch it and every consumer shares one read.
import { queryOptions } from "@tanstack/react-query";
import { fetchProfiles } from "./profileRequests";

export const PROFILES_QUERY_KEY = ["profiles", "list"] as const;

export const profilesQuery = queryOptions({
  queryKey: PROFILES_QUERY_KEY,
  queryFn: fetchProfiles,
  staleTime: 2 * 60_000,
  gcTime: Number.POSITIVE_INFINITY,
});
