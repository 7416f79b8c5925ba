// The commands the service offers, read while the connection is up and kept five minutes.
// Without them (a refused call, no connection yet) typed commands simply go out as text.
import { useQuery } from "@tanstack/react-query";
import { useProfiles } from "../../account/profiles/profileContext";
import { fetchSlashCommands } from "./commandRequests";
import type { SlashCommand } from "./slashCommands";

const KEPT_MS = 300_000;
const NONE: SlashCommand[] = [];

export function useSlashCommands(connected: boolean): SlashCommand[] {
  const { activeProfileId } = useProfiles();
  const query = useQuery({
    queryKey: ["agent-commands", activeProfileId ?? ""],
    queryFn: fetchSlashCommands,
    staleTime: KEPT_MS,
    gcTime: KEPT_MS,
    enabled: connected && activeProfileId !== null,
    retry: false,
  });
  return query.data ?? NONE;
}
