import { afterEach, describe, expect, it, vi } from "vitest";
import { createAnalytics, identifyUser, resetAnalytics, track, trackScreen, type AnalyticsSink } from "./analytics";
import { captureError, createErrorCapture } from "../platform/errors/errorCapture";

const sink = (): AnalyticsSink => ({ capture: vi.fn(), identify: vi.fn(), reset: vi.fn() });

afterEach(() => document.head.querySelectorAll("script").forEach((s) => s.remove()));

describe("without a project key (this build)", () => {
  it("records nothing, calls nothing and loads nothing", () => {
    const fetch = vi.fn();
    vi.stubGlobal("fetch", fetch);
    const scriptsBefore = document.querySelectorAll("script").length;
    track("chat_sent", { voice: false, attachments: 0 });
    trackScreen("home");
    identifyUser("u1", "2026-01-01T00:00:00Z");
    resetAnalytics();
    captureError(new Error("boom"), { source: "test" });
    expect(fetch).not.toHaveBeenCalled();
    expect(document.querySelectorAll("script").length).toBe(scriptsBefore);
  });

  it("refuses a destination", () => {
    const analytics = createAnalytics("");
    const destination = sink();
    expect(analytics.connect(destination)).toBe(false);
    analytics.track("signed_in", { method: "email" });
    expect(destination.capture).not.toHaveBeenCalled();
    expect(createErrorCapture("").connect(vi.fn())).toBe(false);
  });
});

describe("with a project key", () => {
  it("drops events until a destination is connected, then forwards them", () => {
    const analytics = createAnalytics("phc_test");
    const destination = sink();
    analytics.track("early");
    analytics.connect(destination);
    analytics.track("signed_in", { method: "email" });
    analytics.trackScreen("vault");
    expect(destination.capture).toHaveBeenCalledTimes(2);
    expect(destination.capture).toHaveBeenCalledWith("signed_in", { method: "email" });
    expect(destination.capture).toHaveBeenCalledWith("$pageview", { screen: "vault" });
  });

  it("identifies a user once, with the account's creation time, and again after a reset", () => {
    const analytics = createAnalytics("phc_test");
    const destination = sink();
    analytics.connect(destination);
    analytics.identifyUser("u1", 1767225600000);
    analytics.identifyUser("u1", 1767225600000);
    analytics.identifyUser("u2", "not a date");
    analytics.resetAnalytics();
    analytics.identifyUser("u2");
    expect(vi.mocked(destination.identify).mock.calls).toEqual([
      ["u1", { created_at: "2026-01-01T00:00:00.000Z" }],
      ["u2", {}],
      ["u2", {}],
    ]);
    expect(destination.reset).toHaveBeenCalledTimes(1);
  });

  it("never lets a failing destination reach the caller", () => {
    const analytics = createAnalytics("phc_test");
    analytics.connect({ ...sink(), capture: () => { throw new Error("quota"); } });
    expect(() => analytics.track("x")).not.toThrow();
    const capture = createErrorCapture("dsn");
    capture.connect(() => { throw new Error("offline"); });
    expect(() => capture.captureError(new Error("boom"))).not.toThrow();
  });
});
