// A page in WebKitGTK, the shell's engine: MiniBrowser driven by WebKitWebDriver under its own
// Xvfb display. Runs can take minutes there, so each expression is started and then polled and
// no request waits long.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";

const webDriverBin = process.env.VELTO_WEBDRIVER ?? "/usr/bin/WebKitWebDriver";
const miniBrowserBin = process.env.VELTO_MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

/** Why WebKit cannot run here, or null when it can. */
export function webkitMissing() {
  return existsSync(webDriverBin) && existsSync(miniBrowserBin) ? null : `${webDriverBin} or ${miniBrowserBin} is missing`;
}

async function webDriver(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? undefined : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const parsed = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${parsed.value?.error}: ${parsed.value?.message}`);
  return parsed.value;
}

/**
 * Opens `pageUrl` in MiniBrowser and calls `work(run)`, where `run(expression)` evaluates a
 * page expression (a promise is awaited) and resolves to its value. Everything started is stopped.
 */
export async function inWebKit(pageUrl, work) {
  const display = `:${90 + Math.floor(Math.random() * 100)}`;
  const xvfb = spawn("Xvfb", [display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], { stdio: "ignore" });
  const port = 40_000 + Math.floor(Math.random() * 20_000);
  const driver = spawn(webDriverBin, [`--port=${port}`], { env: { ...process.env, DISPLAY: display }, stdio: "ignore" });
  const base = `http://127.0.0.1:${port}`;
  let session;
  try {
    for (let attempt = 0; ; attempt += 1) {
      try {
        if ((await fetch(`${base}/status`)).ok) break;
      } catch {
        if (attempt > 100) throw new Error("WebKitWebDriver did not answer within 10 s");
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    session = (
      await webDriver(base, "POST", "/session", {
        capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: miniBrowserBin, args: ["--automation"] } } },
      })
    ).sessionId;
    await webDriver(base, "POST", `/session/${session}/timeouts`, { script: 30 * 60_000 });
    await webDriver(base, "POST", `/session/${session}/url`, { url: pageUrl });
    const execute = (script) => webDriver(base, "POST", `/session/${session}/execute/sync`, { script, args: [] });
    return await work(async (expression) => {
      await execute(`window.__run = { done: false }; Promise.resolve(${expression}).then((value) => (window.__run = { done: true, value }), (error) => (window.__run = { done: true, error: String(error) }));`);
      for (;;) {
        await new Promise((resolve) => setTimeout(resolve, 500));
        const run = await execute("return window.__run;");
        if (run.error) throw new Error(run.error);
        if (run.done) return run.value;
      }
    });
  } finally {
    if (session) await webDriver(base, "DELETE", `/session/${session}`).catch(() => undefined);
    driver.kill("SIGTERM");
    xvfb.kill("SIGTERM");
  }
}
