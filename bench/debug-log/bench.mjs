// Debug log benchmark: the added cost of recording (debug mode on against off, same page, same
// run) for a streaming reply of 2,000 console lines and 500 requests to the local service, and
// the longest main-thread stall of a flush to the shell's append command. The shell's command
// channel is stood in for by a bridge that copies each batch the way a message post does.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";
import { buildBenchPage, inlineScript, chromiumBin, root } from "../support/pageBundle.mjs";

const serviceBin = process.env.VELTO_SERVICE_BIN ?? join(root, "build/velto-service");
const rounds = Number(process.env.BENCH_ROUNDS ?? 5);
const CHUNKS = 2_000;
const FETCHES = 500;

const work = mkdtempSync(join(tmpdir(), "velto-bench-debuglog-"));
let service;
let browser;
try {
  const { script } = await buildBenchPage("bench/debug-log/page.ts", join(work, "page"));

  service = spawn(serviceBin, ["--port", "0", "--web-port", "0", "--data", join(work, "data")], { stdio: ["ignore", "pipe", "ignore"] });
  const api = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the service did not start within 10 s")), 10_000);
    createInterface({ input: service.stdout }).once("line", (line) => {
      clearTimeout(timer);
      const match = /api=(\S+)/.exec(line);
      match ? resolve(match[1]) : reject(new Error(`unexpected service output: ${line}`));
    });
    service.once("exit", (code) => reject(new Error(`the service exited with ${code}`)));
  });

  browser = await chromium.launch({ executablePath: chromiumBin, args: ["--headless", "--no-sandbox", "--disable-gpu"] });
  const page = await browser.newPage();
  const pageUrl = `${api}/__bench-debug-log.html`;
  await page.route(pageUrl, (route) =>
    route.fulfill({
      contentType: "text/html",
      // Cross-origin isolation gives performance.now() its fine resolution (100 µs otherwise).
      headers: { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" },
      body: `<!doctype html><script>
        window.__flushes = [];
        window.__VELTO__ = {
          invoke(command, args) {
            const started = performance.now();
            const copied = structuredClone(args);
            window.__flushes.push({ command, lines: copied.lines ? copied.lines.length : 0, ms: performance.now() - started });
            return new Promise((resolve) => setTimeout(resolve, 1));
          },
          listen() { return () => {}; },
          emit() {},
        };
      </script><script>${inlineScript(script)}</script>`,
    }),
  );
  await page.goto(pageUrl);
  if (!(await page.evaluate(() => self.crossOriginIsolated))) console.warn("warning: the page is not cross-origin isolated; timings are coarse");

  const runs = { off: [], on: [] };
  const flushes = [];
  for (let round = 0; round < rounds; round += 1) {
    for (const mode of round % 2 === 0 ? ["off", "on"] : ["on", "off"]) {
      await page.evaluate(() => (window.__flushes = []));
      runs[mode].push(await page.evaluate((options) => window.runStream(options), { on: mode === "on", chunks: CHUNKS, fetches: FETCHES, healthUrl: `${api}/health` }));
      if (mode === "on") flushes.push(...(await page.evaluate(() => window.__flushes.filter((f) => f.command === "append_debug_log_lines"))));
    }
  }

  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const pick = (mode, field) => median(runs[mode].map((run) => run[field]));
  const fmt = (value, digits = 2) => value.toFixed(digits);
  const us = (ms, count) => fmt((ms / count) * 1000, 1);
  const entries = CHUNKS + FETCHES;
  const consoleAdded = pick("on", "consoleMs") - pick("off", "consoleMs");
  const fetchCallAdded = pick("on", "fetchCallMs") - pick("off", "fetchCallMs");
  // Console recording happens inside the timed console call; a request's entry is made in its
  // reply callback, outside the timed fetch call, so that part is added on its own.
  const added = consoleAdded + fetchCallAdded + pick("on", "networkRecordMs");
  const longestFlush = Math.max(...flushes.map((flush) => flush.ms));

  console.log(`machine load average at the end: ${loadavg().map((value) => value.toFixed(1)).join(" ")}`);
  console.log(`debug log: ${CHUNKS} console lines + ${FETCHES} fetches of ${api}/health per stream, ${rounds} rounds (medians)`);
  console.log(`  console calls      off ${fmt(pick("off", "consoleMs"))} ms   on ${fmt(pick("on", "consoleMs"))} ms   added ${us(consoleAdded, CHUNKS)} µs per line`);
  console.log(`  fetch calls (sync part, mostly the browser's own) off ${fmt(pick("off", "fetchCallMs"))} ms   on ${fmt(pick("on", "fetchCallMs"))} ms   difference ${us(fetchCallAdded, FETCHES)} µs per request`);
  console.log(`  recording a request's entry in its reply callback: ${us(pick("on", "networkRecordMs"), FETCHES)} µs per request`);
  console.log(`  recording, all entries: ${fmt(pick("on", "recordMs"))} ms for ${entries} entries, ${us(pick("on", "recordMs"), entries)} µs per entry`);
  console.log(`  added time per recorded entry, on against off (console + fetch + reply callbacks): ${us(added, entries)} µs (${fmt(added)} ms for the whole stream)`);
  console.log(`  entries kept in memory at the end: ${runs.on.at(-1).recorded} (cap 500)`);
  console.log(`  flushes: ${flushes.length}, ${fmt(flushes.reduce((sum, f) => sum + f.lines, 0) / Math.max(1, flushes.length), 1)} lines each on average`);
  console.log(`  longest record call (includes the flush of 50 it triggers): ${fmt(Math.max(...runs.on.map((run) => run.longestRecordMs)), 3)} ms`);
  console.log(`  longest batch copy into the command channel: ${fmt(longestFlush, 3)} ms`);
} finally {
  await browser?.close();
  service?.kill("SIGTERM");
  rmSync(work, { recursive: true, force: true });
}
