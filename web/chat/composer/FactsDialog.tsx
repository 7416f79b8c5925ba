// "What Velto knows about you": the profile text the agent is given on every reply.
import { useEffect, useState } from "react";
import { reportError } from "../../platform/errors/reportError";
import { Dialog } from "../../ui";
import { fetchProfileBlock } from "./commandRequests";

export const FACTS_TOAST_FALLBACK = "Could not load what Velto knows about you.";

export function FactsDialog({ onClose }: { onClose(): void }) {
  const [text, setText] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    fetchProfileBlock().then(
      (block) => live && setText(block),
      (error: unknown) => {
        if (!live) return;
        onClose();
        reportError(error, { fallback: FACTS_TOAST_FALLBACK });
      },
    );
    return () => {
      live = false;
    };
  }, [onClose]);
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()} title="What Velto knows about you" description="What Velto is told about you on every reply.">
      <div className="max-h-96 overflow-y-auto text-sm whitespace-pre-wrap">{text ?? "Loading…"}</div>
    </Dialog>
  );
}
