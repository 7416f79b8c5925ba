// Copies text to the clipboard and reports success for two seconds, so the button can show a
// check. A failed copy leaves the button as it was.
import { useEffect, useState } from "react";

export const COPIED_MS = 2_000;

export function useCopied(): [boolean, (text: string) => Promise<void>] {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);
  const copy = async (text: string) => {
    try {
      await navigator.clipboard.writeText(text);
      setCopied(true);
    } catch {
      // Nothing to undo: the button simply does not turn into a check.
    }
  };
  return [copied, copy];
}
