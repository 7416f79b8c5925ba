// Shown while a staff member views the application as another user, with the way back.
import { Eye } from "lucide-react";
import { useState } from "react";
import { Button } from "../../ui";
import { useSession } from "../../account/sessionState";
import { STOP_VIEWING_FAILED, stopViewing } from "./stopViewing";

export function ImpersonationBanner() {
  const { data } = useSession();
  const [stopping, setStopping] = useState(false);
  const [failed, setFailed] = useState(false);
  if (!data?.session.impersonatedBy) return null;
  const viewed = data.user;

  const stop = () => {
    setStopping(true);
    setFailed(false);
    stopViewing(viewed.id).catch(() => {
      setFailed(true);
      setStopping(false);
    });
  };

  return (
    <div role="region" aria-label="Viewing as another user" className="flex items-center gap-3 bg-amber-500/15 px-4 py-2 text-sm">
      <Eye aria-hidden="true" className="size-4 shrink-0" />
      <span className="min-w-0 flex-1 truncate">Viewing as {viewed.email}</span>
      {failed && (
        <span role="alert" className="text-destructive">
          {STOP_VIEWING_FAILED}
        </span>
      )}
      <Button size="sm" variant="outline" busy={stopping} onClick={stop}>
        Stop
      </Button>
    </div>
  );
}
