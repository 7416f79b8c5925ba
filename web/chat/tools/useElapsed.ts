// How long a running call has been going, once that is worth showing.
import { useEffect, useState } from "react";
import { runningSince } from "./runningSince";

/** A running call shows its elapsed seconds after this long. */
export const SHOW_ELAPSED_MS = 6_000;

/** Whole seconds since the call was first seen, from 6 s on; undefined before that or once it settled. */
export function useElapsedSeconds(id: string, running: boolean): number | undefined {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!running) return;
    const timer = setInterval(() => setNow(Date.now()), 1_000);
    return () => clearInterval(timer);
  }, [running]);
  if (!running) return undefined;
  const elapsed = now - runningSince(id, now);
  return elapsed >= SHOW_ELAPSED_MS ? Math.floor(elapsed / 1000) : undefined;
}
