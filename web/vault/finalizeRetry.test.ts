import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RequestError } from "../platform/errors/requestError";
import { FINALIZE_IN_PROGRESS, withFinalizeRetry } from "./finalizeRetry";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const inProgress = () => new RequestError(FINALIZE_IN_PROGRESS, 409);

/** Runs finalize against `failures` (then success) and records when each attempt started. */
async function attemptTimes(failures: Error[]) {
  const started = Date.now();
  const times: number[] = [];
  let outcome: { value?: string; error?: unknown } = {};
  const done = withFinalizeRetry(async () => {
    times.push(Date.now() - started);
    const failure = failures[times.length - 1];
    if (failure) throw failure;
    return "item";
  }).then(
    (value) => (outcome = { value }),
    (error) => (outcome = { error }),
  );
  await vi.runAllTimersAsync();
  await done;
  return { times, ...outcome };
}

describe("finalize retry", () => {
  it.each<[string, Error[], number[], boolean]>([
    ["four 409s in progress, then success", [inProgress(), inProgress(), inProgress(), inProgress()], [0, 2_000, 6_000, 14_000, 24_000], true],
    ["a time-out (504) and a lost connection", [new RequestError("Gateway", 504), new RequestError("offline", 0)], [0, 2_000, 6_000], true],
    ["a 500 fails at once", [new RequestError("Broken", 500)], [0], false],
    ["a 409 saying something else fails at once", [new RequestError("Upload already finalized", 409)], [0], false],
    ["an error without a status fails at once", [new Error("boom")], [0], false],
  ])("%s", async (_name, failures, expectedTimes, succeeds) => {
    const { times, value, error } = await attemptTimes(failures);
    expect(times).toEqual(expectedTimes);
    if (succeeds) expect(value).toBe("item");
    else expect(error).toBe(failures[failures.length - 1]);
  });

  it("gives up once the waits would pass three minutes", async () => {
    const always = Array.from({ length: 40 }, inProgress);
    const { times, error } = await attemptTimes(always);
    // 2 + 4 + 8 s, then 10 s each: 16 of those fit in 180 s, a 17th would not.
    expect(times).toHaveLength(20);
    expect(times.at(-1)).toBe(174_000);
    expect((error as Error).message).toBe(FINALIZE_IN_PROGRESS);
  });
});
