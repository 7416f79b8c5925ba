// The batch the live slot shows. Batches can follow each other within milliseconds; each stays in
// view at least a moment so it can be read before the next fades in.
import { useEffect, useState } from "react";

export const BATCH_HOLD_MS = 1200;

interface Held {
  batch: number | undefined;
  since: number;
}

/** `latest`: the newest batch of the live message (undefined: none, or not live). */
export function useHeldBatch(latest: number | undefined, live: boolean): number | undefined {
  const [held, setHeld] = useState<Held>(() => ({ batch: latest, since: Date.now() }));
  useEffect(() => {
    if (!live || held.batch === latest) return;
    const wait = held.since + BATCH_HOLD_MS - Date.now();
    const show = () => setHeld({ batch: latest, since: Date.now() });
    if (wait <= 0) {
      show();
      return;
    }
    const timer = setTimeout(show, wait);
    return () => clearTimeout(timer);
  }, [latest, live, held]);
  return live ? held.batch : latest;
}
