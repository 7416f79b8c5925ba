// The queue hook around the upload: what the user sees when a batch is saved, fails, is
// cancelled or retried. The upload itself is replaced by a controllable stand-in.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ProfileContext, type ProfileContextValue } from "../account/profiles/profileContext";
import { track } from "../telemetry/analytics";
import { uploadFiles, type UploadInput, type UploadOptions, type UploadOutcome } from "./uploadFiles";
import { useVaultCapture } from "./useVaultCapture";

vi.mock("./uploadFiles", async (original) => ({ ...(await original<object>()), uploadFiles: vi.fn() }));
vi.mock("../telemetry/analytics", () => ({ track: vi.fn() }));

const limits = { max_file_bytes: 1000, max_batch_files: 10 };
const file = (name: string) => new File(["data"], name);

interface Run {
  inputs: UploadInput[];
  options: UploadOptions;
  succeed(outcomes: UploadOutcome[]): void;
  fail(error: Error): void;
}

function setup() {
  const runs: Run[] = [];
  vi.mocked(uploadFiles).mockImplementation((inputs, options = {}) => {
    return new Promise<UploadOutcome[]>((succeed, fail) => runs.push({ inputs, options, succeed, fail }));
  });
  const client = new QueryClient();
  const invalidate = vi.spyOn(client, "invalidateQueries");
  const profiles = { activeProfileId: "p1" } as ProfileContextValue;
  const wrapper = ({ children }: { children?: ReactNode }) => (
    <QueryClientProvider client={client}>
      <ProfileContext.Provider value={profiles}>{children}</ProfileContext.Provider>
    </QueryClientProvider>
  );
  const hook = renderHook(() => useVaultCapture(limits), { wrapper });
  return { runs, invalidate, hook };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the upload queue", () => {
  it("a saved batch says so for 4 s, leaves the queue after 1.2 s and refreshes the items", async () => {
    const { runs, invalidate, hook } = setup();
    act(() => hook.result.current.addFiles([file("a.txt"), file("b.txt")]));
    act(() => hook.result.current.start());
    expect(hook.result.current.entries.map((entry) => [entry.phase, entry.progress])).toEqual([
      ["preparing", 0],
      ["preparing", 0],
    ]);
    expect(hook.result.current.uploading).toBe(true);
    const ids = runs[0].inputs.map((input) => input.id);
    await act(async () => {
      ids.forEach((id) => runs[0].options.onProgress!(id, { phase: "complete", progress: 100 }));
      runs[0].succeed(ids.map((entryId) => ({ entryId, item: undefined })));
    });
    expect(hook.result.current.notice).toBe("Saved to your vault.");
    expect(track).toHaveBeenCalledWith("files_uploaded", { count: 2, where: "files" });
    expect(invalidate).toHaveBeenCalledWith({ queryKey: ["vault", "p1", "items"] });
    await act(() => vi.advanceTimersByTimeAsync(1_200));
    expect(hook.result.current.entries).toEqual([]);
    expect(hook.result.current.notice).toBe("Saved to your vault.");
    await act(() => vi.advanceTimersByTimeAsync(2_800));
    expect(hook.result.current.notice).toBeNull();
  });

  it("a failed batch marks every entry with the error, keeps their sessions, and resumes them on the next start", async () => {
    const { runs, hook } = setup();
    act(() => hook.result.current.addFiles([file("a.txt"), file("b.txt")]));
    act(() => hook.result.current.start());
    const [first] = runs[0].inputs;
    await act(async () => {
      runs[0].options.onProgress!(first.id, { phase: "uploading", progress: 40, sessionId: "s1" });
      runs[0].fail(new Error("Chunk 3 upload did not return session state."));
    });
    expect(hook.result.current.notice).toBe("Some items could not be saved. Retry the failed files.");
    expect(hook.result.current.entries.map((entry) => [entry.phase, entry.errorMessage, entry.sessionId])).toEqual([
      ["error", "Chunk 3 upload did not return session state.", "s1"],
      ["error", "Chunk 3 upload did not return session state.", undefined],
    ]);
    act(() => hook.result.current.start());
    expect(runs[1].inputs.map((input) => input.sessionId)).toEqual(["s1", undefined]);
  });

  it("a cancel puts entries under way back in the queue, and the abandoned run changes nothing after", async () => {
    const { runs, hook } = setup();
    act(() => hook.result.current.addFiles([file("a.txt")]));
    act(() => hook.result.current.start());
    const [entry] = runs[0].inputs;
    act(() => runs[0].options.onProgress!(entry.id, { phase: "uploading", progress: 60, sessionId: "s1" }));
    act(() => hook.result.current.cancel());
    expect(runs[0].options.signal!.aborted).toBe(true);
    await act(async () => {
      runs[0].options.onProgress!(entry.id, { phase: "uploading", progress: 70, sessionId: "s1" });
      runs[0].fail(new Error("Upload cancelled."));
    });
    expect(hook.result.current.entries.map((e) => [e.phase, e.progress, e.sessionId])).toEqual([["queued", 0, undefined]]);
    expect(hook.result.current.notice).toBeNull();
    expect(hook.result.current.uploading).toBe(false);
  });

  it("retrying one entry sends only it, as a new upload", async () => {
    const { runs, hook } = setup();
    act(() => hook.result.current.addFiles([file("a.txt"), file("b.txt")]));
    act(() => hook.result.current.start());
    await act(async () => {
      runs[0].inputs.forEach((input, i) => runs[0].options.onProgress!(input.id, { phase: "uploading", progress: 20, sessionId: `s${i}` }));
      runs[0].fail(new Error("Could not complete vault request."));
    });
    const second = hook.result.current.entries[1];
    act(() => hook.result.current.retry(second.id));
    expect(runs[1].inputs).toEqual([{ id: second.id, file: second.file, sessionId: undefined }]);
  });

  it("removing an entry waits until nothing uploads", async () => {
    const { runs, hook } = setup();
    act(() => hook.result.current.addFiles([file("a.txt"), file("b.txt")]));
    act(() => hook.result.current.start());
    const id = hook.result.current.entries[0].id;
    act(() => hook.result.current.remove(id));
    expect(hook.result.current.entries).toHaveLength(2);
    await act(async () => runs[0].fail(new Error("Could not complete vault request.")));
    act(() => hook.result.current.remove(id));
    expect(hook.result.current.entries.map((entry) => entry.file.name)).toEqual(["b.txt"]);
  });
});
