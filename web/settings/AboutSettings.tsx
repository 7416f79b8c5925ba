// "About": the app and its version. Tapping the version seven times unlocks developer settings.
import { useState } from "react";
import { toast } from "sonner";
import { setDeveloperUnlocked, useDeveloperUnlocked, versionTapNotice } from "./developerUnlock";

export function AboutSettings() {
  const unlocked = useDeveloperUnlocked();
  const [taps, setTaps] = useState(0);

  const tapVersion = () => {
    const next = taps + 1;
    const { message, unlocks } = versionTapNotice(next, unlocked);
    setTaps(unlocks ? 0 : next);
    if (unlocks) setDeveloperUnlocked(true);
    // One notice at a time: each tap replaces the previous countdown instead of stacking.
    if (message) toast(message, { id: "developer-unlock" });
  };

  return (
    <div className="flex flex-col items-center gap-2 py-8 text-center">
      <img src="/icon-192.png" alt="" className="size-16 rounded-2xl" />
      <h2 className="text-lg font-semibold text-foreground">Velto</h2>
      <button type="button" className="text-sm text-muted-foreground" onClick={tapVersion}>
        Version {__VELTO_VERSION__}
      </button>
    </div>
  );
}
