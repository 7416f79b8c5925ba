// True once `condition` has held without a break for `ms`; false again as soon as it breaks.
// Keeps brief blips (a reconnect that succeeds at once) from flashing a banner.
import { useEffect, useState } from "react";

export function useSustained(condition: boolean, ms: number): boolean {
  const [held, setHeld] = useState(false);
  useEffect(() => {
    if (!condition) {
      setHeld(false);
      return;
    }
    const timer = setTimeout(() => setHeld(true), ms);
    return () => clearTimeout(timer);
  }, [condition, ms]);
  return condition && held;
}
