// One tool call as the verbose transcript draws it: how it went, its label, how long it has run,
// its detail line, its preview, the item it wrote, its subagents and then its card.
import { memo, type ReactNode } from "react";
import { cx } from "../../ui";
import type { ToolEntry, ToolStatus } from "../types";
import { ToolCardView } from "./cards/ToolCardView";
import { VaultItem } from "./cards/CardParts";
import { PreviewView } from "./PreviewView";
import { SubagentRows } from "./SubagentRows";
import { StatusIcon } from "./ToolIcon";
import { useToolLabel } from "./ToolPresentation";
import { useElapsedSeconds } from "./useElapsed";

export const STATUS_WORDS: Record<ToolStatus, string> = { running: "running", done: "done", error: "failed", stopped: "stopped" };

/** What a call shows besides its label: preview, written item, subagents. */
export function EntryExtras({ entry }: { entry: ToolEntry }) {
  const preview = entry.preview;
  const showPreview =
    preview !== undefined && (entry.status === "running" ? preview.kind !== "link-pending" : preview.kind !== "page" && !entry.artifactItemId);
  return (
    <>
      {showPreview && !entry.card && <PreviewView preview={preview} />}
      {entry.artifactItemId && (
        <div className="mt-1">
          <VaultItem itemId={entry.artifactItemId} />
        </div>
      )}
      {(entry.subagents?.length ?? 0) > 0 && <SubagentRows subagents={entry.subagents!} />}
    </>
  );
}

/** The label as every row carries it: visible text, then how it went for screen readers. */
export function RowLabel({ entry, children }: { entry: ToolEntry; children?: ReactNode }) {
  const label = useToolLabel();
  return (
    <>
      <span className="font-medium text-foreground">{label(entry)}</span>
      <span className="sr-only"> ({STATUS_WORDS[entry.status]})</span>
      {children}
    </>
  );
}

// A row draws again only when its entry changed: a long turn's earlier rows stay as they are.
export const ToolEntryRow = memo(function ToolEntryRow({ entry, indented = false }: { entry: ToolEntry; indented?: boolean }) {
  const seconds = useElapsedSeconds(entry.id, entry.status === "running");
  return (
    <div className={cx("flex flex-col gap-1 text-xs text-muted-foreground", indented && "pl-5")} data-tool-status={entry.status}>
      <div className="flex items-start gap-2">
        <span className="mt-0.5">
          <StatusIcon entry={entry} />
        </span>
        <div className="min-w-0 flex-1">
          <RowLabel entry={entry}>{seconds !== undefined && <span className="tabular-nums"> · {seconds}s</span>}</RowLabel>
          {entry.detail && <p className="line-clamp-2 break-words">{entry.detail}</p>}
          <EntryExtras entry={entry} />
        </div>
      </div>
      <ToolCardView entry={entry} />
    </div>
  );
});
