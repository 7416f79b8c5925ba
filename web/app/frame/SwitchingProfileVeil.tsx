// Covers the window while a profile switch runs, so nothing of the old profile is clicked
// half-way through.
import { Spinner } from "../../ui";
import { useProfiles } from "../../account/profiles/profileContext";

export function SwitchingProfileVeil() {
  const { isSwitchingProfile } = useProfiles();
  if (!isSwitchingProfile) return null;
  return (
    <div role="status" className="fixed inset-0 z-50 flex items-center justify-center gap-3 bg-background/80 text-sm backdrop-blur-sm">
      <Spinner />
      Switching profile…
    </div>
  );
}
