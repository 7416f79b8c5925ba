// Which profile is active: the service's word first, then this window's own choice when the
// profile still exists, then the default profile, then the first; none without profiles.
import type { Profile } from "./types";

export function chooseActiveProfile(
  profiles: readonly Profile[],
  serverActiveId: string | null | undefined,
  localActiveId: string | null | undefined,
): Profile | null {
  const byId = (id: string | null | undefined) => (id ? profiles.find((profile) => profile.id === id) : undefined);
  return byId(serverActiveId) ?? byId(localActiveId) ?? profiles.find((profile) => profile.isDefault) ?? profiles[0] ?? null;
}
