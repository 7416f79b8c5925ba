// Streaming reply benchmark: a 20,000- and a 100,000-character reply with code blocks and
// tables arriving in 10-character chunks, each chunk rendered as it arrives, against one render
// of the final text in the same run. Chromium always; WebKitGTK (the shell's engine, driven by
// WebKitWebDriver with MiniBrowser under Xvfb) when those programs are installed. The page is
// served with a content-security policy without 'unsafe-eval', so a highlighter that needed
// eval would show up as a violation and as code left plain.
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import react from "@vitejs/plugin-react";
import { chromium } from "playwright-core";
import { buildBenchPage, inlineScript, chromiumBin } from "../support/pageBundle.mjs";
import { inWebKit, webkitMissing } from "../support/webkitDriver.mjs";

const rounds = Number(process.env.BENCH_ROUNDS ?? 3);
// Chunks arrive much more slowly in MiniBrowser under Xvfb (software painting), so WebKit runs
// one round unless told otherwise.
const webkitRounds = Number(process.env.BENCH_WEBKIT_ROUNDS ?? 1);
const engines = (process.env.BENCH_ENGINES ?? "chromium,webkit").split(",");
const LENGTHS = (process.env.BENCH_LENGTHS ?? "20000,100000").split(",").map(Number);
const CHUNK = 10;
const PACE = process.env.BENCH_PACE ?? "task";
const POLICY = "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:";

const work = mkdtempSync(join(tmpdir(), "velto-bench-reply-"));
const stops = [];
try {
  const { script, css } = await buildBenchPage("bench/reply-render/page.tsx", join(work, "page"), [react()]);
  const html = `<!doctype html><meta charset="utf-8"><style>${css}</style><body><script>
    window.__violations = [];
    document.addEventListener("securitypolicyviolation", (event) => window.__violations.push(event.violatedDirective + " " + event.blockedURI));
  </script><script>${inlineScript(script)}</script>`;
  const server = createServer((_request, response) => {
    response.writeHead(200, {
      "Content-Type": "text/html; charset=utf-8",
      "Content-Security-Policy": POLICY,
      // Cross-origin isolation gives performance.now() its fine resolution.
      "Cross-Origin-Opener-Policy": "same-origin",
      "Cross-Origin-Embedder-Policy": "require-corp",
    });
    response.end(html);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  stops.push(() => server.close());
  const pageUrl = `http://127.0.0.1:${server.address().port}/`;

  const results = {};
  if (engines.includes("chromium")) results.Chromium = await withChromium(pageUrl);
  if (engines.includes("webkit")) {
    const missing = webkitMissing();
    if (missing === null) results.WebKitGTK = await withWebKit(pageUrl);
    else console.log(`WebKitGTK skipped: ${missing}`);
  }
  report(results);
} finally {
  for (const stop of stops.reverse()) await stop();
  rmSync(work, { recursive: true, force: true });
}

async function measure(run, rounds) {
  const figures = {};
  console.error("warming up");
  await run("window.warmUp()");
  for (const length of LENGTHS) {
    figures[length] = [];
    for (let round = 0; round < rounds; round += 1) {
      console.error(`${length} characters, round ${round + 1}`);
      figures[length].push(await run(`window.measureStream(${JSON.stringify({ length, chunk: CHUNK, pace: PACE })})`));
    }
  }
  figures.violations = await run("Promise.resolve(window.__violations)");
  return figures;
}

async function withChromium(pageUrl) {
  const browser = await chromium.launch({ executablePath: chromiumBin, args: ["--headless", "--no-sandbox", "--disable-gpu"] });
  try {
    const page = await browser.newPage();
    await page.goto(pageUrl);
    return await measure((expression) => page.evaluate(expression), rounds);
  } finally {
    await browser.close();
  }
}

function withWebKit(pageUrl) {
  return inWebKit(pageUrl, (run) => measure(run, webkitRounds));
}

function report(results) {
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(`machine load average at the end: ${loadavg().map((value) => value.toFixed(1)).join(" ")}`);
  console.log(`streaming reply render, ${CHUNK}-character chunks`);
  for (const [engine, figures] of Object.entries(results)) {
    console.log(`${engine} (median of ${figures[LENGTHS[0]].length} rounds):`);
    const streamed = {};
    for (const length of LENGTHS) {
      const runs = figures[length];
      const pick = (field) => median(runs.map((run) => run[field]));
      const total = median(runs.map((run) => run.chunkMs + run.frameMs));
      streamed[length] = total;
      console.log(
        `  ${runs[0].length} characters, ${runs[0].chunks} chunks: rendering ${ms(total)} in all ` +
          `(chunks ${ms(pick("chunkMs"))}, ${pick("frames")} frames ${ms(pick("frameMs"))}), ` +
          `one render of the final text ${ms(pick("oneRenderMs"))}, ratio ${(total / pick("oneRenderMs")).toFixed(2)}×`,
      );
      console.log(`    longest single update ${ms(pick("longestMs"))}; wall time of the stream ${ms(pick("wallMs"))}; highlighted blocks at the end ${runs[0].highlightedBlocks}`);
    }
    const [small, large] = LENGTHS;
    if (large) console.log(`  growth ${small / 1000}k → ${large / 1000}k (×${large / small} text): rendering time ×${(streamed[large] / streamed[small]).toFixed(2)}`);
    console.log(`  policy violations: ${figures.violations.length === 0 ? "none" : figures.violations.join("; ")}`);
  }
}
