// A streaming reply can receive many chunks between two frames (the socket delivers bursts,
// and a busy window falls behind). Drawing each chunk would parse the open block again for text
// nobody sees; this hands the newest value on once per frame, just before it is painted.
import { useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";

export function useLatestPerFrame<T>(value: T): T {
  const [shown, setShown] = useState(value);
  const latest = useRef(value);
  const frame = useRef<number | null>(null);

  useEffect(() => {
    latest.current = value;
    if (Object.is(value, shown) || frame.current !== null) return;
    frame.current = requestAnimationFrame(() => {
      frame.current = null;
      // Rendered inside the frame callback, so the paint that follows shows it.
      flushSync(() => setShown(latest.current));
    });
  }, [value, shown]);

  useEffect(
    () => () => {
      if (frame.current !== null) cancelAnimationFrame(frame.current);
      frame.current = null;
    },
    [],
  );

  return shown;
}
