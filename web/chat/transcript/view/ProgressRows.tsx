// The rows at the end of the transcript that say something is happening: another participant
// writing, the agent's live thinking, what it is doing right now (or a generic line when it is
// not saying), a compaction, and the agent starting up.
import { ChevronRight, Sparkles } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { Avatar, cx } from "../../../ui";
import { AgentStartingRow } from "../../AgentStartingRow";
import type { Author, ChatStatus, ToolEntry } from "../../types";
import { isListed } from "../../tools/toolContext";
import { useToolLabel, useToolPresentation } from "../../tools/ToolPresentation";
import { elapsedSeconds, escalationLine, nextVerb, SHOW_STOP_MS, VERB_CHANGE_MS } from "./progressVerbs";
import { reasoningLine } from "./reasoningLine";

/** While text streams, the generic row comes back only after this long without new text. */
const STREAM_QUIET_MS = 1_200;

function useNow(running: boolean, everyMs = 500): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!running) return;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), everyMs);
    return () => clearInterval(timer);
  }, [running, everyMs]);
  return now;
}

function Dots() {
  return (
    <span aria-hidden="true" className="inline-flex gap-0.5">
      {[0, 1, 2].map((i) => (
        <span key={i} className="size-1.5 animate-pulse rounded-full bg-current" style={{ animationDelay: `${i * 150}ms` }} />
      ))}
    </span>
  );
}

function WorkingRow({ author }: { author: Author }) {
  return (
    <div className="flex items-center gap-2 text-sm text-muted-foreground">
      {author.kind === "agent" ? (
        <span className="inline-flex size-6 items-center justify-center rounded-full bg-primary text-primary-foreground">
          <Sparkles aria-hidden="true" className="size-3.5" />
        </span>
      ) : (
        <Avatar name={author.name} size="sm" />
      )}
      <span className="font-medium text-foreground">{author.name}</span>
      <Dots />
      <span className="sr-only">is working on a reply</span>
    </div>
  );
}

/** A verb that changes every few seconds, the elapsed time once the wait is noticeable, and "Stop". */
function GenericProgressRow({ startedAt, onStop }: { startedAt: number; onStop(): void }) {
  const [verb, setVerb] = useState(() => nextVerb(null));
  useEffect(() => {
    const timer = setInterval(() => setVerb((current) => nextVerb(current)), VERB_CHANGE_MS);
    return () => clearInterval(timer);
  }, []);
  const elapsed = Math.max(0, useNow(true) - startedAt);
  const seconds = elapsedSeconds(elapsed);
  const escalation = escalationLine(elapsed);
  return (
    <div role="status" className="flex flex-col gap-0.5 text-sm text-muted-foreground">
      <span className="flex items-center gap-2">
        <span className="animate-pulse">{verb}…</span>
        {seconds && <span className="tabular-nums text-xs">{seconds}</span>}
        {elapsed >= SHOW_STOP_MS && (
          <button type="button" onClick={onStop} className="text-xs font-medium underline-offset-2 hover:text-foreground hover:underline">
            Stop
          </button>
        )}
      </span>
      {escalation && <span className="text-xs">{escalation}</span>}
    </div>
  );
}

function LiveReasoningRow({ reasoning }: { reasoning: string }) {
  const [open, setOpen] = useState(false);
  return (
    <div className="flex flex-col gap-1 text-xs text-muted-foreground">
      <button type="button" aria-expanded={open} onClick={() => setOpen(!open)} className="flex min-w-0 items-center gap-1 text-left hover:text-foreground">
        <ChevronRight aria-hidden="true" className={cx("size-3.5 shrink-0 transition-transform", open && "rotate-90")} />
        <span className="shrink-0 font-medium">Thinking…</span>
        {!open && <span className="truncate">{reasoningLine(reasoning)}</span>}
      </button>
      {open && <p className="border-l-2 border-border pl-3 whitespace-pre-wrap">{reasoning}</p>}
    </div>
  );
}

function ToolProgressRow({ label }: { label: string }) {
  return (
    <div role="status" className="flex items-center gap-2 text-sm text-muted-foreground">
      <span className="animate-pulse">{label}</span>
    </div>
  );
}

/** True once `text` has stayed the same for `ms` (reset by every change). */
function useQuietFor(text: string, active: boolean, ms: number): boolean {
  const [quiet, setQuiet] = useState(false);
  useEffect(() => {
    setQuiet(false);
    if (!active) return;
    const timer = setTimeout(() => setQuiet(true), ms);
    return () => clearTimeout(timer);
  }, [text, active, ms]);
  return quiet;
}

export interface ProgressRowsProps {
  status: ChatStatus;
  pendingTurn: boolean;
  verbose: boolean;
  working: Author | null;
  liveReasoning: string;
  /** The tool calls of the running turn. */
  liveTools: readonly ToolEntry[];
  /** The text of the last message, to notice when streaming pauses. */
  lastText: string;
  turnStartedAt: number;
  compacting: boolean;
  onStop(): void;
}

export function ProgressRows(props: ProgressRowsProps) {
  const { status, pendingTurn, verbose, working, liveReasoning, liveTools, lastText, turnStartedAt, compacting, onStop } = props;
  const streamQuiet = useQuietFor(lastText, pendingTurn && status === "streaming", STREAM_QUIET_MS);
  const label = useToolLabel();
  const { onboarding } = useToolPresentation();
  const running = liveTools.filter((tool) => tool.status === "running" && isListed(tool, { onboarding }));
  const lastRunning = running.at(-1);
  const hasReasoning = liveReasoning.trim() !== "";

  let turnRows: ReactNode = null;
  if (pendingTurn && verbose) {
    turnRows = (
      <>
        {hasReasoning && <LiveReasoningRow reasoning={liveReasoning} />}
        {status === "thinking" && running.length === 0 && !hasReasoning && <GenericProgressRow startedAt={turnStartedAt} onStop={onStop} />}
      </>
    );
  } else if (pendingTurn) {
    if (lastRunning) turnRows = <ToolProgressRow label={label(lastRunning)} />;
    else if (status === "thinking" || (status === "streaming" && streamQuiet)) {
      turnRows = <GenericProgressRow startedAt={turnStartedAt} onStop={onStop} />;
    }
  }

  return (
    <div className="flex flex-col gap-2 px-1 py-2 empty:hidden">
      {working && <WorkingRow author={working} />}
      {turnRows}
      {compacting && (
        <div role="status" className="flex items-center gap-2 text-sm text-muted-foreground">
          <span className="animate-pulse">Summarizing this conversation</span>
        </div>
      )}
      <AgentStartingRow />
    </div>
  );
}
