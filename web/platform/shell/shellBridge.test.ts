// @vitest-environment happy-dom
// The bridge the desktop shell injects, loaded from the shell's own source and run here in a
// page, against the interface's description of it (`ShellBridge`): what the shell delivers is
// what a listener written to that description receives.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, it } from "vitest";
import type { ShellBridge, ShellEvent } from "../types";

const repo = join(dirname(fileURLToPath(import.meta.url)), "../../..");

/** The bridge script as src/bridge/page_scripts.cpp holds it, with `secret` in its secret's slot. */
function bridgeScript(secret: string): string {
  const source = readFileSync(join(repo, "src/bridge/page_scripts.cpp"), "utf8");
  const script = /kBridgeTemplate = R"js\(([\s\S]*?)\)js";/.exec(source)?.[1];
  if (!script) throw new Error("the bridge script was not found in src/bridge/page_scripts.cpp");
  return script.replace("SECRET_JSON", JSON.stringify(secret));
}

/** Runs the bridge in this page as the shell does at document start. */
function injectBridge(): ShellBridge {
  const scope = window as unknown as { webkit?: unknown };
  scope.webkit = { messageHandlers: { velto: { postMessage: async () => null } } };
  new Function(bridgeScript("launch-secret"))();
  return window.__VELTO__!;
}

/** What the shell evaluates to deliver an event (page_scripts::event_delivery). */
function deliverFromShell(event: string, payload: unknown): void {
  new Function(`window.__VELTO__ && window.__VELTO__.__deliver(${JSON.stringify(event)}, ${JSON.stringify(payload)});`)();
}

afterEach(() => {
  delete (window as unknown as { webkit?: unknown }).webkit;
});

describe("the shell's bridge as the interface describes it", () => {
  it("hands a listener the event with its payload, only for its event, until it stops listening", () => {
    const bridge = injectBridge();
    const heard: ShellEvent[] = [];
    const stop = bridge.listen("window-theme", (message) => heard.push(message));
    deliverFromShell("window-theme", { theme: "dark" });
    deliverFromShell("other-event", { theme: "light" });
    expect(heard).toEqual([{ event: "window-theme", payload: { theme: "dark" } }]);
    expect(heard[0].payload).toEqual({ theme: "dark" });

    stop();
    deliverFromShell("window-theme", { theme: "light" });
    expect(heard).toHaveLength(1);
  });
});
