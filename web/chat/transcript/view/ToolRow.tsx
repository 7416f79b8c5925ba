// One tool call as a plain row: its label, how it went and what it is doing. In verbose mode a
// running call also shows how long it has been going once that is noticeable.
import { Check, ChevronRight, CircleSlash, LoaderCircle, X } from "lucide-react";
import { useEffect, useState } from "react";
import { cx } from "../../../ui";
import type { ToolEntry, ToolStatus } from "../../types";
import { toolLabel } from "../../tools/toolLabel";
import { toolContext } from "../../tools/toolContext";

/** A running call shows its elapsed seconds (verbose mode) after this long. */
const SHOW_ELAPSED_MS = 6_000;

const STATUS_WORDS: Record<ToolStatus, string> = { running: "running", done: "done", error: "failed", stopped: "stopped" };

function StatusIcon({ status }: { status: ToolStatus }) {
  const className = "size-3.5 shrink-0";
  if (status === "running") return <LoaderCircle aria-hidden="true" className={`${className} animate-spin`} />;
  if (status === "done") return <Check aria-hidden="true" className={`${className} text-success`} />;
  if (status === "error") return <X aria-hidden="true" className={`${className} text-destructive`} />;
  return <CircleSlash aria-hidden="true" className={className} />;
}

function Elapsed() {
  const [since] = useState(() => Date.now());
  const [now, setNow] = useState(since);
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 1_000);
    return () => clearInterval(timer);
  }, []);
  const elapsed = now - since;
  return elapsed >= SHOW_ELAPSED_MS ? <span className="tabular-nums"> · {Math.floor(elapsed / 1000)}s</span> : null;
}

export function ToolRow({ tool, verbose }: { tool: ToolEntry; verbose: boolean }) {
  return (
    <div className="flex items-start gap-2 text-xs text-muted-foreground" data-tool-status={tool.status}>
      <span className="mt-0.5">
        <StatusIcon status={tool.status} />
      </span>
      <div className="min-w-0">
        <span className="font-medium text-foreground">{toolLabel(tool)}</span>
        <span className="sr-only"> ({STATUS_WORDS[tool.status]})</span>
        {verbose && tool.status === "running" && <Elapsed />}
        {tool.detail && <p className="line-clamp-2 break-words">{tool.detail}</p>}
      </div>
    </div>
  );
}

/** A message's tool calls: earlier finished ones folded into one line that opens, the rest as rows. */
export function ToolSteps({ tools, live, verbose }: { tools: readonly ToolEntry[]; live: boolean; verbose: boolean }) {
  const [open, setOpen] = useState(false);
  const { jobs, folded, summary, earlier, current } = toolContext(tools, live);
  const shown = [...jobs.flatMap((group) => group.entries), ...earlier, ...current];
  return (
    <div className="flex flex-col gap-1.5">
      {folded.length > 0 && (
        <div className="flex flex-col gap-1.5">
          <button
            type="button"
            aria-expanded={open}
            onClick={() => setOpen(!open)}
            className="inline-flex items-center gap-1 self-start text-left text-xs text-muted-foreground hover:text-foreground"
          >
            <ChevronRight aria-hidden="true" className={cx("size-3.5 shrink-0 transition-transform", open && "rotate-90")} />
            {open ? "Hide steps" : summary}
          </button>
          {open && folded.map((tool) => <ToolRow key={tool.id} tool={tool} verbose={verbose} />)}
        </div>
      )}
      {shown.map((tool) => (
        <ToolRow key={tool.id} tool={tool} verbose={verbose} />
      ))}
    </div>
  );
}
