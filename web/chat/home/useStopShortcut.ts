// "stop-response" (Esc by default) stops the running reply, unless a dialog has the keys or
// the user is typing somewhere (Esc then belongs to the field).
import { useEffect, useRef } from "react";
import { matchesShortcut } from "../../navigation/shortcuts";

const modalOpen = () => document.querySelector('[role="dialog"][aria-modal="true"], [role="alertdialog"]') !== null;

export function useStopShortcut(pending: boolean, stop: () => void): void {
  const latest = useRef({ pending, stop });
  latest.current = { pending, stop };
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!latest.current.pending || event.defaultPrevented || !matchesShortcut(event, "stop-response") || modalOpen()) return;
      event.preventDefault();
      latest.current.stop();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
