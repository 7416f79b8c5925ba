// The agent's visible thinking for one step (verbose mode). Folded once the step is over; open
// and following along while it is still being written.
import { ChevronRight } from "lucide-react";
import { useState } from "react";
import { cx } from "../../../ui";

export function ReasoningBlock({ reasoning, live }: { reasoning: string; live: boolean }) {
  const [open, setOpen] = useState(false);
  const shown = live || open;
  return (
    <div className="text-xs text-muted-foreground">
      <button
        type="button"
        aria-expanded={shown}
        onClick={() => setOpen(!open)}
        className="inline-flex items-center gap-1 rounded hover:text-foreground"
      >
        <ChevronRight aria-hidden="true" className={cx("size-3.5 transition-transform", shown && "rotate-90")} />
        {live ? "Thinking…" : "Thought"}
      </button>
      {shown && <p className="mt-1 border-l-2 border-border pl-3 whitespace-pre-wrap">{reasoning}</p>}
    </div>
  );
}
