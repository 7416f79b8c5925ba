import { afterEach, describe, expect, it, vi } from "vitest";
import { notifySessionChanged } from "../../account/sessionSignal";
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
});
