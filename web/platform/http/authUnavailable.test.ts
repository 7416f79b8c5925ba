import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { json } from "../testing/fakeFetch";
import { retryWait, retryWhileAuthUnavailable } from "./authUnavailable";

const unavailable = (retryAfter?: string) =>
  json({ success: false, error: { code: "AUTH_UNAVAILABLE" } }, 503, retryAfter === undefined ? {} : { "Retry-After": retryAfter });

/** A request that answers with the given replies in turn (the last one repeats). */
function replies(...answers: (() => Response)[]) {
  let n = 0;
  return vi.fn(async () => answers[Math.min(n++, answers.length - 1)]());
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("retryWhileAuthUnavailable", () => {
  it.each([
    ["Retry-After: 30 (capped)", "30", 5000],
    ["no Retry-After", undefined, 1000],
  ])("waits the right time with %s", async (_name, header, wait) => {
    const request = replies(() => unavailable(header), () => json({ success: true }));
    const result = retryWhileAuthUnavailable(request);
    await vi.advanceTimersByTimeAsync(wait - 1);
    expect(request).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(request).toHaveBeenCalledTimes(2);
    expect((await result).status).toBe(200);
  });

  it("gives up after 4 attempts and returns the last reply", async () => {
    const request = replies(() => unavailable("1"));
    const result = retryWhileAuthUnavailable(request);
    await vi.advanceTimersByTimeAsync(60_000);
    const last = await result;
    expect(request).toHaveBeenCalledTimes(4);
    expect(last.status).toBe(503);
    expect(await last.json()).toEqual({ success: false, error: { code: "AUTH_UNAVAILABLE" } });
  });

  it.each([
    ["a 503 with another code", () => json({ success: false, error: { code: "MAINTENANCE" } }, 503)],
    ["a 503 without a body", () => new Response(null, { status: 503 })],
    ["a 500 that says AUTH_UNAVAILABLE", () => json({ success: false, error: { code: "AUTH_UNAVAILABLE" } }, 500)],
  ])("returns %s at once", async (_name, reply) => {
    const request = replies(reply);
    await retryWhileAuthUnavailable(request);
    expect(request).toHaveBeenCalledTimes(1);
  });
});

describe("retryWait", () => {
  it.each([
    ["30", 5000],
    ["2", 2000],
    ["0", 0],
    ["1.5", 1500],
    ["-1", 1000],
    ["soon", 1000],
    ["", 1000],
    [undefined, 1000],
  ])("Retry-After %j waits %i ms", (header, wait) => {
    expect(retryWait(unavailable(header))).toBe(wait);
  });
});
