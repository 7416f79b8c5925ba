// @vitest-environment happy-dom
// The instrumentation as the page installs it: the real console, the shell bridge and the
// debug mode switch, wired through this page's debug log.
import { afterEach, describe, expect, test, vi } from "vitest";

type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

async function boot(debugMode: "true" | "false" | null) {
  vi.resetModules();
  localStorage.clear();
  if (debugMode !== null) localStorage.setItem("velto:debug-mode-enabled", debugMode);
  const invoke = vi.fn<Invoke>(async () => undefined);
  window.__VELTO__ = { invoke, listen: () => () => undefined, emit: () => undefined };
  const instrumentation = await import("./instrumentation");
  const { debugLog } = await import("./debugLog");
  const mode = await import("./debugMode");
  instrumentation.installDebugInstrumentation();
  const appended = () =>
    invoke.mock.calls.filter(([command]) => command === "append_debug_log_lines").flatMap(([, args]) => args!.lines as string[]);
  return { ...instrumentation, ...mode, debugLog, invoke, appended };
}

const realConsole = { ...console };
afterEach(() => {
  Object.assign(console, realConsole);
  delete window.__VELTO__;
});

describe("installed instrumentation", () => {
  test("debug mode is off by default: console lines and links are not recorded", async () => {
    const page = await boot(null);
    console.info("not for the log");
    page.recordExternalLink("https://example.com/");
    window.dispatchEvent(new Event("pagehide"));
    expect(page.debugLog.entries.snapshot()).toEqual([]);
    expect(page.appended()).toEqual([]);
  });

  test("with debug mode on, 'pagehide' writes what is queued through the shell", async () => {
    const page = await boot("true");
    console.warn("low disk");
    page.recordExternalLink("https://example.com/d?token=secret&x=1");
    expect(page.appended()).toEqual([]);
    window.dispatchEvent(new Event("pagehide"));
    const written = page.appended().map((text) => JSON.parse(text));
    expect(written).toMatchObject([
      { kind: "log", level: "warn", message: "low disk" },
      { kind: "external-link", href: "https://example.com/d?token=***&x=1" },
    ]);
  });

  test("turning debug mode off empties the list, keeps the queue for the file, and stops recording", async () => {
    const page = await boot("true");
    console.error("before");
    expect(page.debugLog.entries.size()).toBe(1);
    page.setDebugModeEnabled(false);
    expect(localStorage.getItem("velto:debug-mode-enabled")).toBe("false");
    expect(page.debugLog.entries.snapshot()).toEqual([]);
    console.error("after");
    window.dispatchEvent(new Event("pagehide"));
    expect(page.appended().map((text) => JSON.parse(text).message)).toEqual(["before"]);
    expect(page.debugLog.entries.snapshot()).toEqual([]);
  });

  test("installing twice wraps once", async () => {
    const page = await boot("true");
    page.installDebugInstrumentation();
    console.log("once");
    expect(page.debugLog.entries.size()).toBe(1);
  });
});
