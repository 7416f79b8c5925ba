// Transcript benchmark in Chromium: a 5,000-message thread against a 50-message one in the same
// run (first paint, scrolling up through the thread frame by frame while it moves, a reply
// streaming into the end). Only the rows near the view are drawn, so the long thread should
// cost about what the short one does.
import { mkdtempSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { chromium } from "playwright-core";
import { buildBenchPage, inlineScript, chromiumBin } from "../support/pageBundle.mjs";

const rounds = Number(process.env.BENCH_ROUNDS ?? 5);
const LONG = 5_000;
const SHORT = 50;
const SCROLL_STEPS = 150;
const STEP_PX = 300;
const DELTAS = 200;

const work = mkdtempSync(join(tmpdir(), "velto-bench-transcript-"));
let browser;
try {
  const { script, css } = await buildBenchPage("bench/transcript/page.tsx", join(work, "page"), [react(), tailwindcss()]);

  browser = await chromium.launch({ executablePath: chromiumBin, args: ["--headless", "--no-sandbox", "--disable-gpu"] });
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const pageUrl = "http://127.0.0.1/__bench-transcript.html";
  await page.route(pageUrl, (route) =>
    route.fulfill({
      contentType: "text/html",
      headers: { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" },
      body: `<!doctype html><html><head><style>${css}</style></head><body><div id="root"></div><script>${inlineScript(script)}</script></body></html>`,
    }),
  );
  await page.goto(pageUrl);
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));

  const results = { [LONG]: [], [SHORT]: [] };
  for (let round = 0; round < rounds; round += 1) {
    for (const count of round % 2 === 0 ? [LONG, SHORT] : [SHORT, LONG]) {
      const mount = await page.evaluate((n) => window.mountThread(n), count);
      const scroll = await page.evaluate(([steps, px]) => window.scrollThrough(steps, px), [SCROLL_STEPS, STEP_PX]);
      await page.evaluate((n) => window.mountThread(n), count);
      const stream = await page.evaluate((n) => window.streamReply(n), DELTAS);
      results[count].push({ ...mount, ...scroll, ...stream });
    }
  }
  if (errors.length > 0) throw new Error(`the page failed: ${errors.join("; ")}`);

  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
  const fmt = (value) => value.toFixed(1);
  const figures = (count) => {
    const runs = results[count];
    const frames = runs.flatMap((run) => run.frameMs);
    const updates = runs.flatMap((run) => run.updateMs);
    return {
      firstPaint: median(runs.map((run) => run.firstPaintMs)),
      rows: median(runs.map((run) => run.rowsDrawn)),
      frameMedian: median(frames),
      frameP95: percentile(frames, 0.95),
      frameMax: Math.max(...frames),
      reachedTop: runs.every((run) => run.reachedTop),
      frames: frames.length,
      updateMedian: median(updates),
      updateP95: percentile(updates, 0.95),
      updateMax: Math.max(...updates),
    };
  };
  const long = figures(LONG);
  const short = figures(SHORT);

  console.log(`machine load average at the end: ${loadavg().map((value) => value.toFixed(1)).join(" ")}`);
  console.log(`transcript view in Chromium, ${rounds} rounds (medians), 1280×900 window`);
  for (const [count, f] of [[LONG, long], [SHORT, short]]) {
    console.log(`  ${count} messages: first paint ${fmt(f.firstPaint)} ms with ${f.rows} rows drawn`);
    console.log(`    scrolling up by ${STEP_PX} px a frame (up to ${SCROLL_STEPS} frames, ${f.frames} timed): frame median ${fmt(f.frameMedian)} ms, p95 ${fmt(f.frameP95)} ms, max ${fmt(f.frameMax)} ms, reached the top: ${f.reachedTop}`);
    console.log(`    a reply streaming ${DELTAS} deltas into the end: update median ${fmt(f.updateMedian)} ms, p95 ${fmt(f.updateP95)} ms, max ${fmt(f.updateMax)} ms`);
  }
  console.log(`  ratios ${LONG} against ${SHORT} messages: first paint ${(long.firstPaint / short.firstPaint).toFixed(2)}×, scroll frame (median) ${(long.frameMedian / short.frameMedian).toFixed(2)}×, streaming update (median) ${(long.updateMedian / short.updateMedian).toFixed(2)}×`);
} finally {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
}
