// The page side of the history benchmark: a stored thread shaped like a busy real one (user
// messages with attachment blocks and channel envelopes, replies with segments, tool calls,
// questions and sources) normalised by the real module, against a plain deep copy of the same
// data as the baseline.
import { attachmentBlock } from "../../web/chat/messageContent";
import { normalizeHistory } from "../../web/chat/sessions/historyNormalization";

function storedThread(count: number): unknown[] {
  const stored: unknown[] = [];
  for (let k = 0; k < count; k += 1) {
    if (k % 2 === 0) {
      const text = `Question ${k}: what did we decide about the venue, the budget and the date?`;
      const content =
        k % 6 === 0
          ? `${attachmentBlock([{ itemId: `01H${k}`, name: `Notes ${k}.md`, kind: "note" }, { itemId: `01J${k}`, name: "Budget.xlsx", kind: "file" }])}\n\n${text}`
          : k % 10 === 4
            ? `From: +1555010${k % 10}\n<inbound_message>\n${text}\n</inbound_message>\n`
            : text;
      stored.push({ role: "user", content, at: 1_700_000_000_000 + k * 1000, author: { id: "u1", name: "Ada", kind: "owner" } });
    } else {
      stored.push({
        role: "assistant",
        content: `Here is what I found for ${k}. `.repeat(8),
        reasoning: "Checking the notes first, then the calendar.",
        segments: ["Looking through your notes.", "Now the calendar."],
        tools: [
          { name: "veltor_vault__search", status: "done", detail: "venue", artifact_item_id: `01H${k}` },
          { name: "calendar", status: k % 14 === 1 ? "Error" : "done", reason: "Calendar is not connected." },
        ],
        asks: k % 20 === 1 ? [{ questions: [{ question: "Which day?", options: [{ label: "Tuesday (Recommended)" }, { label: "Friday" }] }] }] : undefined,
        sources: [`01H${k}`],
        followups: ["Book it", "Find another"],
        at: 1_700_000_000_000 + k * 1000 + 500,
        durationMs: 4200,
      });
    }
  }
  return stored;
}

export interface HistoryFigures {
  normaliseMs: number;
  copyMs: number;
  produced: number;
}

function median(values: number[]): number {
  return [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
}

function run(count: number, rounds: number): HistoryFigures {
  const stored = storedThread(count);
  const normalise: number[] = [];
  const copy: number[] = [];
  let produced = 0;
  // One untimed pass each so both run optimised code.
  normalizeHistory("home", stored);
  JSON.parse(JSON.stringify(stored));
  const collect = (globalThis as { gc?: () => void }).gc ?? (() => undefined);
  for (let round = 0; round < rounds; round += 1) {
    // Each timed pass starts without the previous pass's garbage waiting to be collected.
    collect();
    let started = performance.now();
    produced = normalizeHistory("home", stored).length;
    normalise.push(performance.now() - started);
    collect();
    started = performance.now();
    JSON.parse(JSON.stringify(stored));
    copy.push(performance.now() - started);
  }
  return { normaliseMs: median(normalise), copyMs: median(copy), produced };
}

(window as unknown as { runHistory: typeof run }).runHistory = run;
