import { describe, expect, it } from "vitest";
import type { UploadEntry, UploadPhase } from "../types";
import { dropCaption, entrySize, entryState, uploadHeading } from "./uploadListText";

const entry = (name: string, phase: UploadPhase, extra: Partial<UploadEntry> = {}): UploadEntry => ({
  id: name,
  file: new File([new Uint8Array(2048)], name),
  phase,
  progress: phase === "complete" ? 100 : 40,
  ...extra,
});

describe("the upload list's heading", () => {
  it.each<[string, UploadEntry[], boolean, string]>([
    ["one file preparing", [entry("a.pdf", "preparing"), entry("b.pdf", "queued")], true, "Getting your file ready"],
    ["two preparing", [entry("a.pdf", "preparing"), entry("b.pdf", "preparing")], true, "Getting 2 files ready"],
    ["one sending", [entry("a.pdf", "uploading"), entry("b.pdf", "complete")], true, "Uploading a.pdf"],
    ["two sending, one finishing", [entry("a.pdf", "uploading"), entry("b.pdf", "finalizing")], true, "Uploading 2 files"],
    ["running with nothing under way yet", [entry("a.pdf", "queued")], true, "Preparing files"],
    ["idle with failures", [entry("a.pdf", "error"), entry("b.pdf", "error"), entry("c.pdf", "queued")], false, "2 need attention"],
    ["idle, all saved", [entry("a.pdf", "complete"), entry("b.pdf", "complete")], false, "2 ready to save"],
    ["idle, one waiting", [entry("a.pdf", "queued")], false, "1 file ready"],
    ["idle, three waiting", [entry("a", "queued"), entry("b", "queued"), entry("c", "complete")], false, "3 files ready"],
  ])("%s", (_, entries, uploading, heading) => {
    expect(uploadHeading(entries, uploading)).toBe(heading);
  });
});

describe("one file's line", () => {
  it.each<[UploadEntry, string, string]>([
    [entry("a", "queued"), "Waiting to start", "2.0 KB"],
    [entry("a", "preparing"), "Preparing", "2.0 KB · 40%"],
    [entry("a", "uploading"), "Uploading", "2.0 KB · 40%"],
    [entry("a", "finalizing"), "Almost done", "2.0 KB · 40%"],
    [entry("a", "complete"), "Saved", "2.0 KB · 100%"],
    [entry("a", "error", { sessionId: "s1" }), "Upload stopped before it finished", "2.0 KB"],
    [entry("a", "error"), "Could not save file", "2.0 KB"],
  ])("%#: %s", (given, state, size) => {
    expect(entryState(given)).toBe(state);
    expect(entrySize(given)).toBe(size);
  });

  it.each([
    [undefined, undefined, "PDFs, images, and exports."],
    [undefined, 52_428_800, "PDFs, images, and exports. Up to 50.0 MB each."],
    [".pdf,.csv , image/*", 1024, ".pdf, .csv, image/* only. Up to 1.0 KB each."],
  ])("the drop zone for %s up to %s says %s", (accept, max, caption) => {
    expect(dropCaption(accept, max)).toBe(caption);
  });
});
