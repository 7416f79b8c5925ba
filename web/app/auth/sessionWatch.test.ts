// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from "vitest";
import { notifySessionChanged } from "../../account/sessionSignal";
import { getSessionState, refetchSession } from "../../account/sessionState";
import { fakeFetch, json } from "../../platform/testing/fakeFetch";
import { watchSession } from "./sessionWatch";

let stop = () => {};
afterEach(() => stop());

function becomeVisible() {
  Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
}

describe("watchSession", () => {
  it("re-reads on becoming visible at most once per 5 s", () => {
    let now = 100_000;
    const refetch = vi.fn();
    stop = watchSession(refetch, () => now);
    becomeVisible();
    now += 4_999;
    becomeVisible();
    expect(refetch).toHaveBeenCalledTimes(1);
    now += 1;
    becomeVisible();
    expect(refetch).toHaveBeenCalledTimes(2);
  });

  it("re-reads when the browser is online again and when the session is said to have changed", () => {
    const refetch = vi.fn();
    stop = watchSession(refetch);
    window.dispatchEvent(new Event("online"));
    notifySessionChanged();
    expect(refetch).toHaveBeenCalledTimes(2);
    stop();
    window.dispatchEvent(new Event("online"));
    expect(refetch).toHaveBeenCalledTimes(2);
  });

  it("while a read cannot reach the service, reads again after 1 s, 2 s, 4 s …, and stops once one answers", async () => {
    vi.useFakeTimers();
    try {
      let reachable = false;
      const { callsTo } = fakeFetch(() => {
        if (!reachable) throw new TypeError("Failed to fetch");
        return json(null);
      });
      const reads = () => callsTo("/api/auth/get-session").length;
      stop = watchSession();
      await refetchSession();
      expect(reads()).toBe(1);
      for (const [pause, total] of [[1_000, 2], [2_000, 3], [4_000, 4]]) {
        await vi.advanceTimersByTimeAsync(pause - 1);
        expect(reads()).toBe(total - 1);
        await vi.advanceTimersByTimeAsync(1);
        expect(reads()).toBe(total);
      }
      reachable = true;
      await vi.advanceTimersByTimeAsync(8_000);
      expect(reads()).toBe(5);
      expect(getSessionState()).toMatchObject({ data: null, error: null });
      await vi.advanceTimersByTimeAsync(60_000);
      expect(reads()).toBe(5);
    } finally {
      vi.useRealTimers();
    }
  });
});
