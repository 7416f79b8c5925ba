// Tool-call benchmark: a turn of 500 tool calls arriving one event at a time against the same
// turn with 10 calls, scaled to 500, in the same run, in normal and verbose mode. Chromium always;
// WebKitGTK (the shell's engine) when WebKitWebDriver and MiniBrowser are installed. Calls that
// did not change keep their drawing, so the long turn should cost about fifty short ones
// (target: total at most 2× the scaled figure, no single update over 50 ms).
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { chromium } from "playwright-core";
import { buildBenchPage, chromiumBin, inlineScript } from "../support/pageBundle.mjs";
import { inWebKit, webkitMissing } from "../support/webkitDriver.mjs";

const rounds = Number(process.env.BENCH_ROUNDS ?? 3);
// Painting is slow in MiniBrowser under Xvfb, so WebKit runs one round unless told otherwise.
const webkitRounds = Number(process.env.BENCH_WEBKIT_ROUNDS ?? 1);
const engines = (process.env.BENCH_ENGINES ?? "chromium,webkit").split(",");
const LONG = 500;
const SHORT = 10;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sum = (values) => values.reduce((a, b) => a + b, 0);
const fmt = (value) => value.toFixed(1);

/** Both turn lengths in both modes, `count` rounds, through `run(expression)`. */
async function measure(run, count) {
  const figures = {};
  for (const verbose of [false, true]) {
    const totals = { [LONG]: [], [SHORT]: [] };
    const longest = { [LONG]: [], [SHORT]: [] };
    for (let round = 0; round < count; round += 1) {
      for (const calls of round % 2 === 0 ? [LONG, SHORT] : [SHORT, LONG]) {
        const { updateMs } = await run(`window.playCalls(${calls}, ${verbose})`);
        totals[calls].push(sum(updateMs));
        longest[calls].push(Math.max(...updateMs));
      }
    }
    figures[verbose ? "verbose" : "normal"] = {
      long: median(totals[LONG]),
      scaled: median(totals[SHORT]) * (LONG / SHORT),
      longest: median(longest[LONG]),
    };
  }
  return figures;
}

const work = mkdtempSync(join(tmpdir(), "velto-bench-tools-"));
const stops = [];
try {
  const { script, css } = await buildBenchPage("bench/tool-calls/page.tsx", join(work, "page"), [react(), tailwindcss()]);
  const html = `<!doctype html><html><head><meta charset="utf-8"><style>${css}</style></head><body><div id="root"></div><script>${inlineScript(script)}</script></body></html>`;
  const server = createServer((_request, response) => {
    // Cross-origin isolation gives performance.now() its fine resolution.
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8", "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" });
    response.end(html);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  stops.push(() => server.close());
  const pageUrl = `http://127.0.0.1:${server.address().port}/`;

  const results = {};
  if (engines.includes("chromium")) {
    const browser = await chromium.launch({ executablePath: chromiumBin, args: ["--headless", "--no-sandbox", "--disable-gpu"] });
    try {
      const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
      const errors = [];
      page.on("pageerror", (error) => errors.push(String(error)));
      await page.goto(pageUrl);
      results.Chromium = await measure((expression) => page.evaluate(expression), rounds);
      if (errors.length > 0) throw new Error(`the page failed: ${errors.join("; ")}`);
    } finally {
      await browser.close();
    }
  }
  if (engines.includes("webkit")) {
    const missing = webkitMissing();
    if (missing === null) results.WebKitGTK = await inWebKit(pageUrl, (run) => measure(run, webkitRounds));
    else console.log(`WebKitGTK skipped: ${missing}`);
  }

  console.log(`machine load average at the end: ${loadavg().map((value) => value.toFixed(1)).join(" ")}`);
  console.log(`tool calls arriving one event at a time (a call, then its result)`);
  for (const [engine, figures] of Object.entries(results)) {
    console.log(`${engine} (median of ${engine === "Chromium" ? rounds : webkitRounds} rounds):`);
    for (const [mode, f] of Object.entries(figures)) {
      console.log(`  ${mode} mode: ${LONG} calls ${fmt(f.long)} ms in all, longest update ${fmt(f.longest)} ms; ${SHORT} calls scaled to ${LONG}: ${fmt(f.scaled)} ms`);
      console.log(`    ratio ${(f.long / f.scaled).toFixed(2)}× (target at most 2×), longest update ${f.longest <= 50 ? "within" : "over"} 50 ms`);
    }
  }
} finally {
  for (const stop of stops.reverse()) await stop();
  rmSync(work, { recursive: true, force: true });
}
