// While the Vault screen is open and reachable, shares waiting for delivery are completed at
// once and then every 30 s; the number still waiting feeds the header badge.
import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { useProfiles } from "../account/profiles/profileContext";
import { createPendingShareWorker, PENDING_SHARES_INTERVAL_MS } from "./pendingShares";
import { vaultKeys } from "./vaultKeys";

// One worker for the window, so two mounted screens still share a single run.
const worker = createPendingShareWorker();

export function usePendingShareWorker(enabled: boolean): { remaining: number } {
  const client = useQueryClient();
  const { activeProfileId } = useProfiles();
  const [remaining, setRemaining] = useState(0);

  useEffect(() => {
    if (!enabled || !activeProfileId) return;
    let active = true;
    const tick = () =>
      worker.run().then(
        (run) => {
          if (!active) return;
          setRemaining(run.remaining);
          if (run.completed > 0) void client.invalidateQueries({ queryKey: vaultKeys.pendingShares(activeProfileId) });
        },
        () => undefined,
      );
    void tick();
    const timer = setInterval(tick, PENDING_SHARES_INTERVAL_MS);
    return () => {
      active = false;
      clearInterval(timer);
    };
  }, [enabled, activeProfileId, client]);

  return { remaining };
}
