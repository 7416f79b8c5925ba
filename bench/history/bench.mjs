// History normalisation in Chromium: a 5,000-message stored thread turned into transcript
// messages by the real module, against a plain deep copy (JSON round trip) of the same data in
// the same page, and the cost per message at 500 against 5,000 to show it stays linear.
import { mkdtempSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { buildBenchPage, chromiumBin } from "../support/pageBundle.mjs";

const rounds = Number(process.env.BENCH_ROUNDS ?? 15);
const TARGET_MS = 50;

const work = mkdtempSync(join(tmpdir(), "velto-bench-history-"));
let browser;
try {
  const { script } = await buildBenchPage("bench/history/page.ts", join(work, "page"));

  browser = await chromium.launch({ executablePath: chromiumBin, args: ["--headless", "--no-sandbox", "--disable-gpu", "--js-flags=--expose-gc"] });
  const page = await browser.newPage();
  await page.setContent("<!doctype html><title>history bench</title>");
  await page.addScriptTag({ content: script });

  const large = await page.evaluate(([count, rounds]) => window.runHistory(count, rounds), [5_000, rounds]);
  const small = await page.evaluate(([count, rounds]) => window.runHistory(count, rounds), [500, rounds]);

  const fmt = (value, digits = 2) => value.toFixed(digits);
  console.log(`machine load average at the end: ${loadavg().map((value) => value.toFixed(1)).join(" ")}`);
  console.log(`history normalisation in Chromium, ${rounds} rounds (medians)`);
  console.log(`  5,000 stored messages -> ${large.produced} transcript messages: ${fmt(large.normaliseMs)} ms (target < ${TARGET_MS} ms)`);
  console.log(`  baseline, a JSON deep copy of the same 5,000: ${fmt(large.copyMs)} ms; normalising / copying = ${fmt(large.normaliseMs / large.copyMs)}`);
  console.log(
    `  per stored message: ${fmt((small.normaliseMs / 500) * 1000, 1)} µs at 500, ${fmt((large.normaliseMs / 5_000) * 1000, 1)} µs at 5,000 ` +
      `(ratio ${fmt(large.normaliseMs / 5_000 / (small.normaliseMs / 500))}; about 1 when linear)`,
  );
} finally {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
}
