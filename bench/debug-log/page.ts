// The page side of the debug log benchmark: the real recorders wired to this page's debug log
// through a timing wrapper, a streaming reply made of console lines arriving as separate tasks,
// and fetches to the local service in between.
import { captureConsole } from "../../web/telemetry/debugLog/consoleCapture";
import { debugLog } from "../../web/telemetry/debugLog/debugLog";
import { isDebugModeEnabled, setDebugModeEnabled } from "../../web/telemetry/debugLog/debugMode";
import { captureFetch } from "../../web/telemetry/debugLog/fetchCapture";
import type { RecordedFields } from "../../web/telemetry/debugLog/pipeline";
import { nextTask } from "../support/nextTask";

// The developer tools' own cost of a console line (here: serialising it to the automation
// protocol) is the same with debug mode on or off and would drown the difference measured.
for (const level of ["log", "info", "warn", "error", "debug"] as const) console[level] = () => undefined;

let recordMs = 0;
let networkRecordMs = 0;
let longestRecordMs = 0;
captureConsole(console, timedRecord, isDebugModeEnabled);
captureFetch(window, timedRecord, isDebugModeEnabled);

/** Records through the page's debug log; the time includes a flush when the record triggers one. */
function timedRecord(fields: RecordedFields): void {
  const started = performance.now();
  debugLog.record(fields);
  const spent = performance.now() - started;
  recordMs += spent;
  if (fields.kind === "network-request") networkRecordMs += spent;
  longestRecordMs = Math.max(longestRecordMs, spent);
}

export interface StreamFigures {
  /** Time spent inside console calls and inside the synchronous part of fetch calls. */
  consoleMs: number;
  fetchCallMs: number;
  /** Time spent recording (building, listing, queueing, flushing) in any callback. */
  recordMs: number;
  /** The part of recordMs spent in reply callbacks (outside the timed calls). */
  networkRecordMs: number;
  longestRecordMs: number;
  recorded: number;
}


declare global {
  interface Window {
    runStream(options: { on: boolean; chunks: number; fetches: number; healthUrl: string }): Promise<StreamFigures>;
  }
}

window.runStream = async ({ on, chunks, fetches, healthUrl }) => {
  setDebugModeEnabled(on);
  await debugLog.clear();
  recordMs = 0;
  networkRecordMs = 0;
  longestRecordMs = 0;
  const fetchEvery = Math.max(1, Math.floor(chunks / fetches));
  const pending: Promise<unknown>[] = [];
  let consoleMs = 0;
  let fetchCallMs = 0;
  for (let index = 0; index < chunks; index += 1) {
    await nextTask();
    let before = performance.now();
    console.debug("[chat] chunk", index, { delta: "Some streamed words of the reply, about sixty characters.", seq: index });
    consoleMs += performance.now() - before;
    if (index % fetchEvery === 0 && pending.length < fetches) {
      before = performance.now();
      const reply = fetch(`${healthUrl}?token=not-a-real-one&seq=${index}`);
      fetchCallMs += performance.now() - before;
      pending.push(reply.then((response) => response.text()));
    }
  }
  await Promise.all(pending);
  return { consoleMs, fetchCallMs, recordMs, networkRecordMs, longestRecordMs, recorded: debugLog.entries.size() };
};
