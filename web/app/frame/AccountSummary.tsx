// The signed-in person at the foot of the navigation: picture, name and address.
import { Avatar } from "../../ui";
import { resolveAvatarUrl } from "./avatarUrl";
import { getDisplayName } from "./displayName";
import type { FrameUser } from "./types";

export function AccountSummary({ user, fallbackName }: { user: FrameUser; fallbackName?: string }) {
  const name = getDisplayName({ name: user.name }) || fallbackName || getDisplayName(user);
  return (
    <>
      <Avatar name={name} src={resolveAvatarUrl(user.image ?? null)} />
      <span className="flex min-w-0 flex-1 flex-col leading-tight">
        <span className="truncate font-medium text-foreground" data-testid="user-name">
          {name}
        </span>
        <span className="truncate text-xs text-muted-foreground">{user.email}</span>
      </span>
    </>
  );
}
