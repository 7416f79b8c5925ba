// WebKitGTK for the browser benchmarks: MiniBrowser driven by WebKitWebDriver on a private Xvfb
// display, the same engine the shell embeds.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";

export const webDriverBin = process.env.VELTO_WEBDRIVER ?? "/usr/bin/WebKitWebDriver";
export const miniBrowserBin = process.env.VELTO_MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

/** One WebDriver call; fails with the driver's own error text. */
export async function webDriver(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? undefined : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const parsed = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${parsed.value?.error}: ${parsed.value?.message}`);
  return parsed.value;
}

/** A new MiniBrowser session on the driver at `base`, whose scripts may run for half an hour. */
export async function newMiniBrowserSession(base) {
  const { sessionId } = await webDriver(base, "POST", "/session", {
    capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: miniBrowserBin, args: ["--automation"] } } },
  });
  await webDriver(base, "POST", `/session/${sessionId}/timeouts`, { script: 30 * 60_000 });
  return sessionId;
}

/**
 * Starts Xvfb and WebKitWebDriver, waits until the driver answers, runs `use` with the driver's
 * address and process id, and stops both.
 */
export async function withWebKitDriver(use) {
  const display = `:${90 + Math.floor(Math.random() * 100)}`;
  const xvfb = spawn("Xvfb", [display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], { stdio: "ignore" });
  const port = 40_000 + Math.floor(Math.random() * 20_000);
  const driver = spawn(webDriverBin, [`--port=${port}`], { env: { ...process.env, DISPLAY: display }, stdio: "ignore" });
  const base = `http://127.0.0.1:${port}`;
  try {
    for (let attempt = 0; ; attempt += 1) {
      try {
        if ((await fetch(`${base}/status`)).ok) break;
      } catch {
        if (attempt > 100) throw new Error("WebKitWebDriver did not answer within 10 s");
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return await use({ base, driverPid: driver.pid });
  } finally {
    driver.kill("SIGTERM");
    xvfb.kill("SIGTERM");
  }
}

/**
 * Runs `expression` (a promise) in the session's page and polls for its value every `every` ms,
 * calling `onPoll` each time, so no single request waits long even when a run takes minutes.
 */
export async function runPolled(base, session, expression, { every = 500, onPoll = () => {} } = {}) {
  const execute = (script) => webDriver(base, "POST", `/session/${session}/execute/sync`, { script, args: [] });
  await execute(`window.__run = { done: false }; Promise.resolve(${expression}).then((value) => (window.__run = { done: true, value }), (error) => (window.__run = { done: true, error: String(error) }));`);
  for (;;) {
    onPoll();
    await new Promise((resolve) => setTimeout(resolve, every));
    const run = await execute("return window.__run;");
    if (run.error) throw new Error(run.error);
    if (run.done) return run.value;
  }
}

/** Why WebKit cannot run here, or null when it can. */
export function webkitMissing() {
  return existsSync(webDriverBin) && existsSync(miniBrowserBin) ? null : `${webDriverBin} or ${miniBrowserBin} is missing`;
}

/**
 * Opens `pageUrl` in a fresh MiniBrowser and calls `work(run)`, where `run(expression)` evaluates
 * a page expression (a promise is awaited, polled) and resolves to its value. Everything started
 * is stopped.
 */
export function inWebKit(pageUrl, work) {
  return withWebKitDriver(async ({ base }) => {
    const session = await newMiniBrowserSession(base);
    try {
      await webDriver(base, "POST", `/session/${session}/url`, { url: pageUrl });
      return await work((expression) => runPolled(base, session, expression));
    } finally {
      await webDriver(base, "DELETE", `/session/${session}`).catch(() => undefined);
    }
  });
}
