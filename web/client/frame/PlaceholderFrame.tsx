// The signed-in window until the application frame exists: who is signed in, the profile
// switcher and "Sign out". A profile switch covers it with "Switching profile…".
import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { Avatar, Button, Spinner } from "../../ui";
import { getDisplayName } from "../auth/displayName";
import { resolveAvatarUrl } from "../auth/avatarUrl";
import { signOut } from "../auth/signOut";
import { useProfiles } from "../profiles/profileContext";
import { ProfileSwitcher } from "../profiles/ProfileSwitcher";

export function PlaceholderFrame({ user }: { user: { name?: string | null; email: string; image?: string | null } }) {
  const queryClient = useQueryClient();
  const { isSwitchingProfile, activeProfile } = useProfiles();
  const [signingOut, setSigningOut] = useState(false);
  const name = getDisplayName(user);

  return (
    <div className="flex h-full flex-col bg-background">
      <header className="flex items-center gap-3 border-b border-border px-4 py-3">
        <img src="/icon-192.png" alt="" className="size-7 rounded-lg" />
        <span className="font-semibold tracking-tight">Velto</span>
        <div className="ml-auto flex items-center gap-3">
          <ProfileSwitcher />
          <div className="flex items-center gap-2">
            <Avatar name={name} src={resolveAvatarUrl(user.image)} />
            <div className="hidden text-sm leading-tight sm:block">
              <p className="font-medium" data-testid="user-name">
                {name}
              </p>
              <p className="text-muted-foreground">{user.email}</p>
            </div>
          </div>
          <Button
            variant="ghost"
            busy={signingOut}
            busyLabel="Signing out…"
            onClick={() => {
              setSigningOut(true);
              // signOut tells the user itself when part of it failed; the device is cleared anyway.
              void signOut(queryClient)
                .catch(() => undefined)
                .finally(() => setSigningOut(false));
            }}
          >
            Sign out
          </Button>
        </div>
      </header>
      <main className="flex flex-1 items-center justify-center text-muted-foreground" key={activeProfile?.id}>
        {activeProfile ? activeProfile.name : null}
      </main>
      {isSwitchingProfile && (
        <div role="status" className="fixed inset-0 z-50 flex items-center justify-center gap-3 bg-background/80 text-sm">
          <Spinner />
          Switching profile…
        </div>
      )}
    </div>
  );
}
