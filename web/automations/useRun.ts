// One run on screen: its detail and events, kept current by the run stream while it is open
// and by polling when it is not. Streamed events are folded into the cached detail as they
// come; step output goes to the live traces instead of the event list.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import { emptyTrace, foldStepOutput, type LiveTrace } from "./liveTrace";
import { foldRunEvent, highestSeq, isSettledRun, isTerminalRun, mergeRunEvents } from "./runFold";
import { startRunStream, type RunStreamState } from "./runStream";
import type { RunDetail, RunEvent } from "./types";
import { fetchRunEventsSince, getRun, openRunStream } from "./workflowCalls";
import { RUN_POLL_MS, runEventsKey, runKey, useProfileId } from "./workflowQueries";

export function useRun(runId: string) {
  const queryClient = useQueryClient();
  const { profileId, enabled } = useProfileId();
  const [streamState, setStreamState] = useState<RunStreamState>("connecting");
  const [traces, setTraces] = useState<Record<string, LiveTrace>>({});
  const streaming = streamState === "open";

  const detail = useQuery({
    queryKey: runKey(profileId, runId),
    queryFn: () => getRun(runId),
    enabled,
    refetchInterval: (query) => (!streaming && query.state.data && !isSettledRun(query.state.data.run) ? RUN_POLL_MS : false),
  });
  const events = useQuery({
    queryKey: runEventsKey(profileId, runId),
    queryFn: async () => {
      const known = queryClient.getQueryData<RunEvent[]>(runEventsKey(profileId, runId)) ?? [];
      return mergeRunEvents(known, await fetchRunEventsSince(runId, highestSeq(known)));
    },
    enabled,
    refetchInterval: () => {
      const run = queryClient.getQueryData<RunDetail>(runKey(profileId, runId))?.run;
      return !streaming && run && !isSettledRun(run) ? RUN_POLL_MS : false;
    },
  });

  const ready = detail.data !== undefined && events.data !== undefined;
  const settledNow = detail.data ? isSettledRun(detail.data.run) : true;
  const opened = useRef(false);

  useEffect(() => {
    if (!ready || settledNow || opened.current) return;
    opened.current = true;
    const detailKey = runKey(profileId, runId);
    const eventsKey = runEventsKey(profileId, runId);
    const cachedRun = () => queryClient.getQueryData<RunDetail>(detailKey)?.run;
    const stream = startRunStream({
      afterSeq: highestSeq(queryClient.getQueryData<RunEvent[]>(eventsKey) ?? []),
      isTerminal: () => isTerminalRun(cachedRun()),
      isSettled: () => isSettledRun(cachedRun()),
      open: (afterSeq, signal) => openRunStream(runId, afterSeq, signal),
      onBatch: (batch) => {
        queryClient.setQueryData<RunDetail>(detailKey, (current) => (current ? batch.reduce(foldRunEvent, current) : current));
        queryClient.setQueryData<RunEvent[]>(eventsKey, (current) => mergeRunEvents(current ?? [], batch.filter((e) => e.kind !== "step-output")));
        setTraces((current) => {
          let next = current;
          for (const event of batch) {
            const step = event.step_id;
            if (!step) continue;
            if (event.kind === "step-output") next = { ...next, [step]: foldStepOutput(next[step] ?? emptyTrace(), event.payload ?? {}) };
            else if (event.kind === "step-finish" || event.kind === "step-failed") {
              const { [step]: _dropped, ...rest } = next;
              next = rest;
            }
          }
          return next;
        });
      },
      onState: setStreamState,
      onSettle: () => {
        setTraces({});
        void queryClient.invalidateQueries({ queryKey: detailKey });
        void queryClient.invalidateQueries({ queryKey: eventsKey });
      },
    });
    return () => {
      stream.close();
      opened.current = false;
    };
  }, [ready, settledNow, profileId, runId, queryClient]);

  return { detail, events, traces, streamState };
}
