// Tool-call benchmark in Chromium: a turn of 500 tool calls arriving one event at a time against
// the same turn with 10 calls, scaled to 500, in the same run, in normal and verbose mode. Calls
// that did not change keep their drawing, so the long turn should cost about fifty short ones
// (target: total at most 2× the scaled figure, no single update over 50 ms).
import { mkdtempSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { buildBenchPage, openInChromium } from "../support/pageBundle.mjs";

const rounds = Number(process.env.BENCH_ROUNDS ?? 3);
const LONG = 500;
const SHORT = 10;

const work = mkdtempSync(join(tmpdir(), "velto-bench-tools-"));
let browser;
try {
  const bundle = await buildBenchPage("bench/tool-calls/page.tsx", join(work, "page"), [react(), tailwindcss()]);
  let page;
  ({ browser, page } = await openInChromium(bundle, "tool-calls"));
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));

  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const sum = (values) => values.reduce((a, b) => a + b, 0);
  const fmt = (value) => value.toFixed(1);
  console.log(`tool calls in Chromium, ${rounds} rounds (medians), one event at a time`);
  for (const verbose of [false, true]) {
    const totals = { [LONG]: [], [SHORT]: [] };
    const longest = { [LONG]: [], [SHORT]: [] };
    for (let round = 0; round < rounds; round += 1) {
      for (const count of round % 2 === 0 ? [LONG, SHORT] : [SHORT, LONG]) {
        const { updateMs } = await page.evaluate(([n, v]) => window.playCalls(n, v), [count, verbose]);
        totals[count].push(sum(updateMs));
        longest[count].push(Math.max(...updateMs));
      }
    }
    const long = median(totals[LONG]);
    const scaled = median(totals[SHORT]) * (LONG / SHORT);
    console.log(`  ${verbose ? "verbose" : "normal"} mode: ${LONG} calls ${fmt(long)} ms in all, longest update ${fmt(median(longest[LONG]))} ms; ${SHORT} calls scaled to ${LONG}: ${fmt(scaled)} ms`);
    console.log(`    ratio ${(long / scaled).toFixed(2)}× (target at most 2×), longest update ${median(longest[LONG]) <= 50 ? "within" : "over"} 50 ms`);
  }
  if (errors.length > 0) throw new Error(`the page failed: ${errors.join("; ")}`);
  console.log(`machine load average at the end: ${loadavg().map((value) => value.toFixed(1)).join(" ")}`);
} finally {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
}
