// The tool calls of one message. Normal mode keeps it quiet: earlier steps fold into one line,
// the step happening now shows its cards in a small slot, and the labels are left to the line
// and the progress row. Verbose mode gives every call a row of its own.
import { ChevronRight } from "lucide-react";
import { memo, useState } from "react";
import { cx } from "../../ui";
import type { ToolEntry } from "../types";
import { ToolCardView } from "./cards/ToolCardView";
import { toolContext, rowGroups, type JobGroup } from "./toolContext";
import { EntryExtras, RowLabel, ToolEntryRow } from "./ToolEntryRow";
import { useToolPresentation } from "./ToolPresentation";
import { useHeldBatch } from "./useHeldBatch";

export interface ToolContextProps {
  tools: readonly ToolEntry[];
  /** The message a running turn is still writing. */
  live: boolean;
  verbose: boolean;
}

/** A call's content without its label row; the label stays for screen readers. */
const EntryContent = memo(function EntryContent({ entry }: { entry: ToolEntry }) {
  return (
    <div data-tool-status={entry.status} className="flex flex-col text-xs text-muted-foreground">
      <span className="sr-only">
        <RowLabel entry={entry} />
      </span>
      <ToolCardView entry={entry} />
      <EntryExtras entry={entry} />
    </div>
  );
});

function Rows({ entries }: { entries: readonly ToolEntry[] }) {
  return (
    <>
      {rowGroups(entries).map((group) =>
        group.kind === "single" ? (
          <ToolEntryRow key={group.entry.id} entry={group.entry} />
        ) : (
          <div key={group.entries[0].id} role="group" className="flex flex-col gap-1 border-l border-border">
            {group.entries.map((entry) => (
              <ToolEntryRow key={entry.id} entry={entry} indented />
            ))}
          </div>
        ),
      )}
    </>
  );
}

function Jobs({ group, verbose }: { group: JobGroup; verbose: boolean }) {
  return (
    <div className="flex flex-col gap-1.5" data-job={group.job ?? ""}>
      {group.entries.map((entry) => (verbose ? <ToolEntryRow key={entry.id} entry={entry} /> : <EntryContent key={entry.id} entry={entry} />))}
    </div>
  );
}

export function ToolContext({ tools, live, verbose }: ToolContextProps) {
  const [open, setOpen] = useState(false);
  const latest = live && tools.length > 0 ? tools[tools.length - 1].batch : undefined;
  const held = useHeldBatch(latest, live && !verbose);
  const { onboarding } = useToolPresentation();
  const layout = toolContext(tools, live, { onboarding, ...(verbose ? {} : { shownBatch: held }) });
  const opens = verbose ? layout.folded.length > 0 : layout.revealable.length > 0;
  const draw = (entries: readonly ToolEntry[]) =>
    verbose ? <Rows entries={entries} /> : entries.map((entry) => <EntryContent key={entry.id} entry={entry} />);

  return (
    <div className="flex flex-col gap-1.5">
      {layout.jobs.map((group) => (
        <Jobs key={group.entries[0].id} group={group} verbose={verbose} />
      ))}
      {layout.folded.length > 0 &&
        (opens ? (
          <div className="flex flex-col gap-1.5">
            <button
              type="button"
              aria-expanded={open}
              onClick={() => setOpen(!open)}
              className="inline-flex items-center gap-1 self-start text-left text-xs text-muted-foreground hover:text-foreground"
            >
              <ChevronRight aria-hidden="true" className={cx("size-3.5 shrink-0 motion-safe:transition-transform", open && "rotate-90")} />
              {open ? "Hide steps" : layout.summary}
            </button>
            {open && draw(verbose ? layout.folded : layout.revealable)}
          </div>
        ) : (
          <p className="text-xs text-muted-foreground">{layout.summary}</p>
        ))}
      {draw(layout.earlier)}
      {layout.current.length > 0 &&
        (verbose ? (
          <Rows entries={layout.current} />
        ) : (
          <div
            key={layout.current[0].batch ?? "none"}
            data-current-batch=""
            className="flex max-h-60 flex-col gap-1.5 overflow-y-auto motion-safe:animate-fade-in"
          >
            {draw(layout.current)}
          </div>
        ))}
    </div>
  );
}
