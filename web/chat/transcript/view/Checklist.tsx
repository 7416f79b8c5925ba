// The agent's to-do list, floating over the transcript: how far it has got, the items, and a
// way to put it away until the list changes.
import { ChevronDown, Circle, CircleCheck, LoaderCircle } from "lucide-react";
import { useState } from "react";
import { useMediaQuery } from "../../../ui/useMediaQuery";
import { cx } from "../../../ui";
import { checklistText, type ChecklistItem } from "./checklistItems";

const WIDE_QUERY = "(min-width: 1024px)";

function ItemIcon({ status }: { status: ChecklistItem["status"] }) {
  if (status === "completed") return <CircleCheck aria-hidden="true" className="size-3.5 shrink-0 text-success" />;
  if (status === "in_progress") return <LoaderCircle aria-hidden="true" className="size-3.5 shrink-0 animate-spin" />;
  return <Circle aria-hidden="true" className="size-3.5 shrink-0 text-muted-foreground" />;
}

export function Checklist({ items }: { items: readonly ChecklistItem[] }) {
  const wide = useMediaQuery(WIDE_QUERY);
  const [expanded, setExpanded] = useState<boolean | null>(null);
  const [hiddenText, setHiddenText] = useState<string | null>(null);
  const text = checklistText(items);
  if (hiddenText === text) return null;
  const open = expanded ?? wide;
  const done = items.filter((entry) => entry.status === "completed").length;

  return (
    <section aria-label="Checklist" className="absolute top-2 right-3 z-10 w-72 rounded-xl border border-border bg-card/95 p-3 text-sm shadow-md">
      <div className="flex items-center justify-between gap-2">
        <button type="button" aria-expanded={open} onClick={() => setExpanded(!open)} className="flex items-center gap-1.5 font-medium">
          <ChevronDown aria-hidden="true" className={cx("size-4 transition-transform", !open && "-rotate-90")} />
          Checklist
        </button>
        <span className="text-xs text-muted-foreground tabular-nums">
          {done} of {items.length} done
        </span>
      </div>
      {open && (
        <>
          <ul className="mt-2 flex max-h-64 flex-col gap-1.5 overflow-y-auto">
            {items.map((entry, index) => (
              <li key={index} className="flex items-start gap-2">
                <span className="mt-0.5">
                  <ItemIcon status={entry.status} />
                </span>
                <span className={cx(entry.status === "completed" && "text-muted-foreground line-through")}>
                  {entry.status === "in_progress" && entry.activeForm ? entry.activeForm : entry.content}
                </span>
              </li>
            ))}
          </ul>
          <button type="button" onClick={() => setHiddenText(text)} className="mt-2 text-xs text-muted-foreground hover:text-foreground">
            Hide checklist
          </button>
        </>
      )}
    </section>
  );
}
