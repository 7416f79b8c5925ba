// The helpers a "spawn_subagents" call sent out, one row each: its task, how it is doing, and
// while it works a changing verb, how long it has run and a way to stop it. Opening a row shows
// what it is writing, or once it finished, what it did.
import { ChevronRight } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { cx, Tooltip } from "../../ui";
import { useSessionsApi } from "../agentChatContext";
import { AssistantMessageContent } from "../rendering/AssistantMessageContent";
import { durationText } from "../transcript/view/durationText";
import { nextVerb, VERB_CHANGE_MS } from "../transcript/view/progressVerbs";
import type { SubagentEntry } from "../types";
import { runningSince } from "./runningSince";
import { activitySteps, SUBAGENT_WORDS, subagentHeading, type ActivityStep } from "./subagentActivity";

function useTicking(running: boolean, everyMs: number): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!running) return;
    const timer = setInterval(() => setNow(Date.now()), everyMs);
    return () => clearInterval(timer);
  }, [running, everyMs]);
  return now;
}

function useVerb(running: boolean): string {
  const [verb, setVerb] = useState(() => nextVerb(null));
  useEffect(() => {
    if (!running) return;
    const timer = setInterval(() => setVerb((current) => nextVerb(current)), VERB_CHANGE_MS);
    return () => clearInterval(timer);
  }, [running]);
  return verb;
}

function StopButton({ childId }: { childId: string }) {
  const api = useSessionsApi();
  const [stopping, setStopping] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  if (!api) return null;
  const stop = async () => {
    setStopping(true);
    setFailure(null);
    try {
      await api.stopSubagent(childId);
    } catch (error) {
      setFailure(error instanceof Error ? error.message : "Could not stop the subagent");
    } finally {
      setStopping(false);
    }
  };
  const button = (
    <button type="button" disabled={stopping} onClick={() => void stop()} className="shrink-0 text-xs text-muted-foreground underline-offset-2 hover:text-foreground hover:underline disabled:opacity-60">
      {stopping ? "stopping" : "stop"}
    </button>
  );
  return failure ? <Tooltip content={failure}>{button}</Tooltip> : button;
}

type Finished = { state: "loading" } | { state: "failed" } | { state: "read"; steps: ActivityStep[]; result: string };

/** What a finished subagent did: its own transcript, else its result text. */
function useFinishedWork(childId: string, enabled: boolean): Finished {
  const api = useSessionsApi();
  const [finished, setFinished] = useState<Finished>({ state: "loading" });
  useEffect(() => {
    if (!enabled || !api) return;
    let current = true;
    setFinished({ state: "loading" });
    void (async () => {
      const history = await api.fetchSessionMessages(childId);
      if (history.error) {
        if (current) setFinished({ state: "failed" });
        return;
      }
      const steps = activitySteps(history.messages);
      let result = "";
      if (steps.length === 0) {
        try {
          result = (await api.readSubagent(childId)).text.trim();
        } catch {
          if (current) setFinished({ state: "failed" });
          return;
        }
      }
      if (current) setFinished({ state: "read", steps, result });
    })();
    return () => {
      current = false;
    };
  }, [api, childId, enabled]);
  return finished;
}

function LiveText({ text }: { text: string }) {
  const box = useRef<HTMLDivElement>(null);
  const following = useRef(true);
  useEffect(() => {
    if (following.current && box.current) box.current.scrollTop = box.current.scrollHeight;
  }, [text]);
  if (text.trim() === "") return <p className="text-muted-foreground">Nothing written yet.</p>;
  return (
    <div
      ref={box}
      onScroll={(event) => {
        const element = event.currentTarget;
        following.current = element.scrollHeight - element.scrollTop - element.clientHeight < 24;
      }}
      className="max-h-48 overflow-y-auto"
    >
      <AssistantMessageContent content={text} streaming isLast muted />
    </div>
  );
}

function FinishedWork({ childId }: { childId: string }) {
  const finished = useFinishedWork(childId, true);
  if (finished.state === "loading") return <p className="text-muted-foreground">Loading…</p>;
  if (finished.state === "failed") return <p className="text-destructive">Could not load what it did</p>;
  if (finished.steps.length === 0) return <p className="text-muted-foreground">{finished.result || "It recorded nothing."}</p>;
  return (
    <ol className="flex flex-col gap-1.5">
      {finished.steps.map((step, i) => (
        <li key={i}>
          {step.tools && <p className="font-mono text-[11px] text-muted-foreground">{step.tools}</p>}
          {step.text && <AssistantMessageContent content={step.text} streaming={false} isLast={false} muted />}
        </li>
      ))}
    </ol>
  );
}

function SubagentRow({ subagent }: { subagent: SubagentEntry }) {
  const [open, setOpen] = useState(false);
  const running = subagent.status === "running";
  const now = useTicking(running, 1_000);
  const verb = useVerb(running);
  const elapsed = running ? durationText(now - runningSince(subagent.childId, now)) : "";
  return (
    <li className="flex flex-col gap-1">
      <div className="flex min-w-0 items-center gap-1.5">
        <button type="button" aria-expanded={open} onClick={() => setOpen(!open)} className="flex min-w-0 flex-1 items-center gap-1 text-left hover:text-foreground">
          <ChevronRight aria-hidden="true" className={cx("size-3 shrink-0 motion-safe:transition-transform", open && "rotate-90")} />
          <span className="truncate text-foreground">{subagent.task ?? subagent.role}</span>
          <span className="shrink-0">{running ? `${verb}…${elapsed ? ` ${elapsed}` : ""}` : SUBAGENT_WORDS[subagent.status]}</span>
        </button>
        {running && <StopButton childId={subagent.childId} />}
      </div>
      {open && (
        <div className="ml-4 flex flex-col gap-1 border-l border-border pl-2">
          <p>{subagentHeading(subagent, elapsed)}</p>
          {running ? <LiveText text={subagent.liveText ?? ""} /> : <FinishedWork childId={subagent.childId} />}
        </div>
      )}
    </li>
  );
}

export function SubagentRows({ subagents }: { subagents: readonly SubagentEntry[] }) {
  return (
    <ul aria-label="Helpers" className="mt-1 flex flex-col gap-1">
      {subagents.map((subagent) => (
        <SubagentRow key={subagent.childId} subagent={subagent} />
      ))}
    </ul>
  );
}
