import { describe, expect, it } from "vitest";
import { chunkProgress, overallProgress } from "./uploadProgress";
import type { UploadPhase } from "./types";

describe("chunk progress", () => {
  it.each([
    [0, 10],
    [1, 11], // 10.85 rounds up
    [50, 53], // 52.5 rounds half up
    [94, 90],
    [100, 95], // held below finalize
    [Number.NaN, 10],
  ])("service at %s%% shows %s%%", (serviceProgress, shown) => {
    expect(chunkProgress(serviceProgress)).toBe(shown);
  });
});

describe("overall progress", () => {
  const entry = (phase: UploadPhase, progress: number) => ({ phase, progress });

  it("averages only entries under way or done", () => {
    const entries = [entry("queued", 0), entry("error", 40), entry("uploading", 50), entry("complete", 100), entry("preparing", 4)];
    // (50 + 100 + 4) / 3 = 51.33
    expect(overallProgress(entries)).toBe(51);
  });

  it("is 0 when nothing has started", () => {
    expect(overallProgress([entry("queued", 0), entry("error", 70)])).toBe(0);
    expect(overallProgress([])).toBe(0);
  });
});
