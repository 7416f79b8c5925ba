// Only the application's own top frame may call the shell. Agent-made pages run in
// sandboxed frames and can reach the script message handler directly, so the shell must
// refuse every message that does not come through the injected bridge.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import { launchShell, type Shell } from "../support/shell";
import { sleep } from "../support/wait";

let shell: Shell;
let logFile: string;
beforeAll(async () => {
  shell = await launchShell();
  logFile = join(shell.logDir, "velto-debug.log");
  await shell.openApp();
  const cleared = await shell.invoke("clear_debug_log_files");
  expect(cleared.ok).toBe(true);
});
afterAll(async () => {
  await shell?.close();
});

// Posts straight to the handler the way a hostile page would, and reports what came back
// within two seconds ("no reply" when nothing did).
const POST_DIRECTLY = `
  const [message] = args;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velto;
  if (!handler) return { outcome: "no handler" };
  const reply = Promise.resolve().then(() => handler.postMessage(message)).then(
    (value) => ({ outcome: "answered", value: value === undefined ? null : value }),
    (error) => ({ outcome: "refused", error: String((error && error.message) || error) }));
  const silence = new Promise((resolve) => setTimeout(() => resolve({ outcome: "no reply" }), 2000));
  return Promise.race([reply, silence]);
`;

const FORGED = [
  { command: "debug_log_file_path", args: {} },
  { command: "append_debug_log_lines", args: { lines: ["forged"] } },
];

test("a sandboxed srcdoc frame can neither reach the bridge nor call the handler", async () => {
  await shell.driver.execute(`
    const frame = document.createElement("iframe");
    frame.id = "agent-page";
    frame.setAttribute("sandbox", "allow-scripts");
    frame.srcdoc = "<!doctype html><title>agent page</title><p>made by the agent</p>";
    document.body.appendChild(frame);`);
  await sleep(300);
  await shell.driver.switchToFrame(await shell.driver.findElement("#agent-page"));
  try {
    const reach = await shell.driver.execute<string>(`
      if (window.__VELTO__) return "own bridge";
      try { return window.parent.__VELTO__ ? "parent bridge" : "nothing"; } catch (e) { return "blocked: " + e.name; }`);
    expect(reach).not.toMatch(/bridge/);

    for (const message of FORGED) {
      const reply = await shell.driver.evaluate<{ outcome: string; value?: unknown }>(POST_DIRECTLY, message);
      expect(reply.outcome, JSON.stringify(reply)).toBe("refused");
    }
  } finally {
    await shell.driver.switchToFrame(null);
  }
  await sleep(500);
  expect(existsSync(logFile)).toBe(false);
});

test("the top frame itself is refused when it skips the bridge", async () => {
  for (const message of FORGED) {
    const reply = await shell.driver.evaluate<{ outcome: string }>(POST_DIRECTLY, message);
    expect(reply.outcome, JSON.stringify(reply)).toBe("refused");
  }
  await sleep(500);
  expect(existsSync(logFile)).toBe(false);

  // The same command through the bridge does write, so the checks above can fail.
  const viaBridge = await shell.invoke("append_debug_log_lines", { lines: ["through the bridge"] });
  expect(viaBridge.ok).toBe(true);
  expect(existsSync(logFile)).toBe(true);
});
