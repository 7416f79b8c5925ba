// The frame every card shares: its icon and title, then placeholders while the call runs, its
// content once done, and the reason (or the card's own fallback) when it failed or was stopped.
import type { ReactNode } from "react";
import { cx, Skeleton } from "../../../ui";
import type { ToolEntry } from "../../types";
import { CardIcon } from "../ToolIcon";

export interface CardFrameProps {
  entry: ToolEntry;
  title: ReactNode;
  /** Shown at the right of the title (a count, a state). */
  aside?: ReactNode;
  /** The error state's text when the call gave no reason. */
  failed: string;
  /** Drawn while running instead of the plain placeholders. */
  running?: ReactNode;
  children?: ReactNode;
  className?: string;
}

export function Placeholder({ lines = 2 }: { lines?: number }) {
  return (
    <div className="flex flex-col gap-1.5 py-1">
      {Array.from({ length: lines }, (_, i) => (
        <Skeleton key={i} className={cx("h-3", i % 2 === 0 ? "w-3/4" : "w-1/2")} />
      ))}
    </div>
  );
}

export function CardFrame({ entry, title, aside, failed, running, children, className }: CardFrameProps) {
  const card = entry.card!;
  const state = entry.status;
  return (
    <div
      className={cx(
        "w-full max-w-xl rounded-lg border bg-card p-2.5 text-xs text-card-foreground motion-safe:animate-fade-in",
        state === "error" ? "border-destructive/40" : "border-border",
        className,
      )}
      data-card-kind={card.kind}
      data-card-state={state}
    >
      <div className="flex min-w-0 items-center gap-2">
        <CardIcon brand={card.icon} entry={entry} />
        <div className="min-w-0 flex-1 truncate text-sm font-medium text-foreground">{title}</div>
        {aside && <div className="shrink-0 text-muted-foreground">{aside}</div>}
      </div>
      <div className="mt-1.5 min-w-0">
        {state === "running" && (running ?? <Placeholder />)}
        {state === "done" && children}
        {state === "error" && <p className="text-destructive">{card.error || failed}</p>}
        {state === "stopped" && <p className="text-muted-foreground">Stopped before it finished.</p>}
      </div>
    </div>
  );
}
