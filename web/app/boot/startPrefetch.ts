// Boot step four: the first data every signed-in window needs, asked for while the code of the
// first screen is still loading. A device that has never signed in has nothing to ask for.
// Failures stay quiet here; the screens that need the data ask again and speak for themselves.
import type { QueryClient } from "@tanstack/react-query";
import { getAuthKnown } from "../../account/deviceMarks";
import { agentConfigQuery } from "../frame/navQueries";
import { chooseActiveProfile } from "../../account/profiles/activeProfile";
import { profilesQuery } from "../../account/profiles/profilesQuery";

export async function prefetchStartData(queryClient: QueryClient, signedInBefore: () => boolean = getAuthKnown): Promise<void> {
  if (!signedInBefore()) return;
  await queryClient.prefetchQuery(profilesQuery);
  const list = queryClient.getQueryData(profilesQuery.queryKey);
  const active = list ? chooseActiveProfile(list.profiles, list.activeProfileId, null) : null;
  if (active) await queryClient.prefetchQuery(agentConfigQuery(active.id));
}
