import { describe, expect, it } from "vitest";
import {
  addFiles,
  emptyQueue,
  forRetry,
  LIMITS_LOADING,
  markCancelled,
  markFailed,
  type QueueState,
} from "./uploadQueue";
import type { UploadEntry, UploadLimits } from "./types";

const limits: UploadLimits = { max_file_bytes: 2048, max_batch_files: 10 };
const file = (name: string, size: number) => new File([new Uint8Array(size)], name);
const files = (count: number, prefix = "f") => Array.from({ length: count }, (_, i) => file(`${prefix}${i}.txt`, 10));
let serial = 0;
const newId = () => `e${++serial}`;

function queueOf(count: number): QueueState {
  return addFiles(emptyQueue, files(count, "old"), limits, newId);
}

describe("adding files", () => {
  it.each<[string, QueueState, File[], UploadLimits | null, { names: string[]; notice: string | null }]>([
    ["nothing while the limits load", emptyQueue, [file("a.txt", 5)], null, { names: [], notice: LIMITS_LOADING }],
    ["a full queue refuses", queueOf(10), [file("a.txt", 5)], limits, { names: [], notice: "You can queue up to 10 files at once." }],
    ["an empty file is refused", emptyQueue, [file("empty.txt", 0), file("ok.txt", 3)], limits, { names: ["ok.txt"], notice: "empty.txt: File is empty." }],
    ["exactly the limit is accepted", emptyQueue, [file("max.bin", 2048)], limits, { names: ["max.bin"], notice: null }],
    ["one byte more is refused", emptyQueue, [file("big.bin", 2049)], limits, { names: [], notice: "big.bin: Exceeds 2.0 KB limit." }],
    [
      "only the first refusal is named",
      emptyQueue,
      [file("big.bin", 5000), file("empty.txt", 0)],
      limits,
      { names: [], notice: "big.bin: Exceeds 2.0 KB limit." },
    ],
    [
      "a valid file clears an earlier notice",
      { entries: [], notice: LIMITS_LOADING },
      [file("a.txt", 5)],
      limits,
      { names: ["a.txt"], notice: null },
    ],
  ])("%s", (_name, state, added, given, expected) => {
    const next = addFiles(state, added, given, newId);
    const newNames = next.entries.slice(state.entries.length).map((entry) => entry.file.name);
    expect({ names: newNames, notice: next.notice }).toEqual(expected);
  });

  it("takes only the first files that fit the room left", () => {
    const next = addFiles(queueOf(5), files(12, "new"), limits, newId);
    expect(next.entries).toHaveLength(10);
    expect(next.entries.slice(5).map((entry) => entry.file.name)).toEqual(["new0.txt", "new1.txt", "new2.txt", "new3.txt", "new4.txt"]);
    expect(next.entries.slice(5).every((entry) => entry.phase === "queued" && entry.progress === 0)).toBe(true);
    expect(next.notice).toBe("7 files were not added. You can queue up to 10 files at once.");
  });

  it("says how many of a large drop were left out, unless a refusal says more", () => {
    expect(addFiles(emptyQueue, files(500), limits, newId).notice).toBe("490 files were not added. You can queue up to 10 files at once.");
    expect(addFiles(queueOf(9), files(2), limits, newId).notice).toBe("1 file was not added. You can queue up to 10 files at once.");
    expect(addFiles(emptyQueue, [file("empty.txt", 0), ...files(11)], limits, newId).notice).toBe("empty.txt: File is empty.");
  });
});

describe("after a batch", () => {
  const entry = (id: string, phase: UploadEntry["phase"], sessionId?: string): UploadEntry => ({
    id,
    file: file(`${id}.txt`, 1),
    phase,
    progress: phase === "complete" ? 100 : 40,
    sessionId,
  });

  it("a failure keeps each session so the next try resumes it", () => {
    const outside = entry("b", "queued");
    const failed = markFailed([entry("a", "uploading", "s1"), outside], new Set(["a"]), "Could not save.");
    expect(failed[0]).toMatchObject({ phase: "error", errorMessage: "Could not save.", sessionId: "s1" });
    expect(failed[1]).toBe(outside);
  });

  it("a cancel sends what was on its way back to the queue without a session", () => {
    const entries = [entry("p", "preparing", "s1"), entry("u", "uploading", "s2"), entry("f", "finalizing", "s3"), entry("c", "complete", "s4"), entry("e", "error", "s5")];
    const after = markCancelled(entries);
    expect(after.map((e) => [e.id, e.phase, e.progress, e.sessionId])).toEqual([
      ["p", "queued", 0, undefined],
      ["u", "queued", 0, undefined],
      ["f", "queued", 0, undefined],
      ["c", "complete", 100, "s4"],
      ["e", "error", 40, "s5"],
    ]);
  });

  it("retrying one entry drops its old session", () => {
    expect(forRetry(entry("a", "error", "s1")).sessionId).toBeUndefined();
  });
});
