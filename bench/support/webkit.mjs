// WebKitGTK for browser benchmarks: MiniBrowser (the shell's engine) under its own Xvfb,
// driven by WebKitWebDriver. `run` starts an expression and polls for its value, so a run that
// takes minutes never holds one WebDriver request open.
import { spawn } from "node:child_process";
import { existsSync, readFileSync, readdirSync } from "node:fs";

export const webDriverBin = process.env.VELTO_WEBDRIVER ?? "/usr/bin/WebKitWebDriver";
export const miniBrowserBin = process.env.VELTO_MINIBROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

export const webKitAvailable = () => existsSync(webDriverBin) && existsSync(miniBrowserBin);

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

/** Opens `pageUrl` in a fresh MiniBrowser; returns `run(expression)` and `close()`. */
export async function openWebKit(pageUrl) {
  const display = `:${90 + Math.floor(Math.random() * 100)}`;
  const xvfb = spawn("Xvfb", [display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], { stdio: "ignore" });
  const port = 40_000 + Math.floor(Math.random() * 20_000);
  const driver = spawn(webDriverBin, [`--port=${port}`], { env: { ...process.env, DISPLAY: display }, stdio: "ignore" });
  const base = `http://127.0.0.1:${port}`;
  let session;
  const close = async () => {
    if (session) await webDriver(base, "DELETE", `/session/${session}`).catch(() => undefined);
    driver.kill("SIGTERM");
    xvfb.kill("SIGTERM");
  };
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
  } catch (error) {
    await close();
    throw error;
  }
  const execute = (script) => webDriver(base, "POST", `/session/${session}/execute/sync`, { script, args: [] });
  const run = async (expression) => {
    await execute(
      `window.__run = { done: false }; Promise.resolve(${expression}).then((value) => (window.__run = { done: true, value }), (error) => (window.__run = { done: true, error: String(error) }));`,
    );
    for (;;) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      const state = await execute("return window.__run;");
      if (state.error) throw new Error(state.error);
      if (state.done) return state.value;
    }
  };
  return { run, close, driverPid: driver.pid };
}

/** Resident memory (bytes) of the WebKit web processes descended from `ancestor`. */
export function webProcessRss(ancestor) {
  const parents = new Map();
  const names = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const close = stat.lastIndexOf(")");
      names.set(Number(entry), stat.slice(stat.indexOf("(") + 1, close));
      parents.set(Number(entry), Number(stat.slice(close + 2).split(" ")[1]));
    } catch {
      // the process ended while being read
    }
  }
  const descends = (pid) => {
    for (let at = pid; at > 1; at = parents.get(at) ?? 0) if (at === ancestor) return true;
    return false;
  };
  let total = 0;
  for (const [pid, name] of names) {
    if (!name.startsWith("WebKitWebProces") || !descends(pid)) continue;
    try {
      const rss = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
      if (rss) total += Number(rss[1]) * 1024;
    } catch {
      // gone
    }
  }
  return total;
}
