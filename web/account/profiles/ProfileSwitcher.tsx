// The active profile's name, opening a menu of the account's profiles to switch to, and the
// way to make a new one.
import { ChevronsUpDown, Plus } from "lucide-react";
import { useState } from "react";
import {
  Button,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "../../ui";
import { reportError } from "../../platform/errors/reportError";
import { CreateProfileDialog } from "./CreateProfileDialog";
import { useProfiles } from "./profileContext";

export function ProfileSwitcher() {
  const { profiles, activeProfile, switchProfile, isSwitchingProfile } = useProfiles();
  const [creating, setCreating] = useState(false);

  return (
    <>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button variant="outline" disabled={isSwitchingProfile}>
            {activeProfile?.name ?? "Profile"}
            <ChevronsUpDown aria-hidden="true" />
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent>
          <DropdownMenuLabel>Profiles</DropdownMenuLabel>
          <DropdownMenuRadioGroup
            value={activeProfile?.id ?? ""}
            onValueChange={(id) => {
              if (id !== activeProfile?.id) void switchProfile(id).catch((error) => reportError(error, { fallback: "Failed to switch profile" }));
            }}
          >
            {profiles.map((profile) => (
              <DropdownMenuRadioItem key={profile.id} value={profile.id}>
                {profile.name}
              </DropdownMenuRadioItem>
            ))}
          </DropdownMenuRadioGroup>
          <DropdownMenuSeparator />
          <DropdownMenuItem icon={<Plus aria-hidden="true" />} onSelect={() => setCreating(true)}>
            New profile
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
      <CreateProfileDialog open={creating} onOpenChange={setCreating} />
    </>
  );
}
