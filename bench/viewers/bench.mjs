// Viewer benchmark, in Chromium and in WebKitGTK (the shell's engine: MiniBrowser driven by
// WebKitWebDriver under Xvfb, when installed). A 5 MB workbook and a 50 MB database opened in the
// Vault's viewer: time until the table shows and the longest the window's thread was busy
// meanwhile, against the same conversion run on the window's thread. A 300-page PDF: time until
// page 1 is drawn and memory (Chromium: JavaScript heap; WebKit: the web process's peak PSS),
// against pdf.js drawing page 1 alone; then scrolled from top to bottom, with the canvases alive
// at most. The files are made with the end-to-end suite's fixture makers; the page is built by
// Vite with its workers and assets. BENCH_ROUNDS=n (3), BENCH_WEBKIT_ROUNDS=n (1),
// BENCH_ENGINES=chromium for one engine, BENCH_ONLY=xlsx,xlsxInPage for some measurements.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { chromium } from "playwright-core";
import { runnerImport } from "vite";
import { miniBrowserBin, newMiniBrowserSession, runPolled, webDriver, webDriverBin, withWebKitDriver } from "../support/webkitDriver.mjs";

const chromiumBin = process.env.VELTO_CHROMIUM ?? "/usr/bin/chromium";
const rounds = Number(process.env.BENCH_ROUNDS ?? 3);
const webkitRounds = Number(process.env.BENCH_WEBKIT_ROUNDS ?? 1);
const engines = (process.env.BENCH_ENGINES ?? "chromium,webkit").split(",");
const only = process.env.BENCH_ONLY?.split(",");

const { module: harness } = await runnerImport("/tests/e2e/browser/pageHarness.ts", { configFile: false, logLevel: "error" });
const { module: fixtures } = await runnerImport("/tests/e2e/browser/viewerFixtures.ts", { configFile: false, logLevel: "error" });

console.error("making the files");
const files = {
  "/files/book.xlsx": await fixtures.wideWorkbook(5),
  "/files/data.db": await fixtures.largeDatabase(50),
  "/files/long.pdf": fixtures.textPdf(Array.from({ length: 300 }, (_, i) => `Page number ${i + 1} of the benchmark`)),
};
for (const [path, bytes] of Object.entries(files)) console.error(`${path}: ${(bytes.length / 1024 / 1024).toFixed(1)} MB`);

const MEASUREMENTS = [
  ["xlsx", "XLSX 5 MB in the viewer", `window.bench.openInViewer("book.xlsx", "/files/book.xlsx")`],
  ["xlsxInWorker", "XLSX 5 MB converted in its worker, not shown", `window.bench.convertInWorker("xlsx", "/files/book.xlsx")`],
  ["xlsxShown", "XLSX 5 MB page put in a frame, already converted", `window.bench.showConverted("xlsx", "/files/book.xlsx")`],
  ["xlsxInPage", "XLSX 5 MB converted on the window's thread", `window.bench.convertInPage("xlsx", "/files/book.xlsx")`],
  ["db", "SQLite 50 MB in the viewer", `window.bench.openInViewer("data.db", "/files/data.db")`],
  ["dbInWorker", "SQLite 50 MB converted in its worker, not shown", `window.bench.convertInWorker("sqlite", "/files/data.db")`],
  ["dbInPage", "SQLite 50 MB converted on the window's thread", `window.bench.convertInPage("sqlite", "/files/data.db")`],
  ["pdfBase", "PDF 300 pages, pdf.js alone draws page 1", `window.bench.pdfBaseline("/files/long.pdf")`],
  ["pdf", "PDF 300 pages in the viewer, page 1", `window.bench.openInViewer("long.pdf", "/files/long.pdf")`],
];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/**
 * Runs every measurement `rounds` times in the engine `open` gives: `open()` resolves to a page
 * with `run(expression)`, `memoryMb()` and `close()`. Each PDF measurement gets a page of its
 * own, so its memory is not what earlier files left behind.
 */
async function measureEngine(name, open, rounds, memoryLabel) {
  const results = {};
  let page = await open();
  try {
    for (const [key, label, expression] of MEASUREMENTS.filter(([key]) => !only || only.includes(key))) {
      const runs = [];
      for (let round = 0; round < rounds; round++) {
        console.error(`${name}: ${label}, round ${round + 1}`);
        if (key.startsWith("pdf")) {
          await page.close();
          page = await open();
        }
        const result = await page.run(expression);
        if (key.startsWith("pdf")) result.memoryMb = await page.memoryMb();
        if (key === "pdf") Object.assign(result, await page.run("window.bench.scrollPdfThrough()"));
        await page.run("window.bench.close()");
        runs.push(result);
      }
      results[key] = { label, ...Object.fromEntries(Object.keys(runs[0]).map((field) => [field, median(runs.map((run) => run[field]))])) };
    }
  } finally {
    await page.close();
  }
  report(`${name}, median of ${rounds} round${rounds === 1 ? "" : "s"}; memory is ${memoryLabel}`, results);
}

function report(title, results) {
  console.log(title);
  for (const { label, ...figures } of Object.values(results)) {
    console.log(`  ${label}: ${Object.entries(figures).map(([field, value]) => `${field} ${Number.isInteger(value) ? value : value.toFixed(1)}`).join(", ")}`);
  }
  const { xlsx, xlsxInPage, db, dbInPage, pdf, pdfBase } = results;
  if (!xlsx || !xlsxInPage || !db || !dbInPage || !pdf || !pdfBase) return;
  const ratio = (a, b) => (b > 0 ? (a / b).toFixed(2) : "n/a");
  console.log(`  XLSX: longest task ${xlsx.longestTaskMs} ms, longest frame gap ${xlsx.longestFrameGapMs} ms in the viewer; ${xlsxInPage.longestFrameGapMs} ms on the window's thread (target: no stall over 100 ms)`);
  console.log(`  SQLite: longest task ${db.longestTaskMs} ms, longest frame gap ${db.longestFrameGapMs} ms in the viewer; ${dbInPage.longestFrameGapMs} ms on the window's thread (target: no stall over 100 ms)`);
  console.log(`  PDF: page 1 in ${ratio(pdf.shownMs, pdfBase.shownMs)}x the time of pdf.js alone (target 1.3x), ${ratio(pdf.memoryMb, pdfBase.memoryMb)}x its memory (target 1.2x); scrolling all ${pdf.pages} pages kept at most ${pdf.mostCanvases} canvases alive`);
}

const server = await harness.startPageHarness("bench/viewers", { styled: true, files });
try {
  if (engines.includes("chromium")) {
    const browser = await chromium.launch({ executablePath: chromiumBin, args: ["--headless", "--no-sandbox", "--disable-gpu"] });
    try {
      await measureEngine("Chromium", async () => {
        const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
        page.on("pageerror", (error) => console.error("page error:", error.message));
        await page.goto(server.origin + "/");
        await page.waitForFunction(() => "bench" in window);
        const cdp = await page.context().newCDPSession(page);
        await cdp.send("Performance.enable");
        return {
          run: (expression) => page.evaluate(expression),
          memoryMb: async () => {
            await cdp.send("HeapProfiler.collectGarbage");
            const { metrics } = await cdp.send("Performance.getMetrics");
            return metrics.find((metric) => metric.name === "JSHeapUsedSize").value / 1024 / 1024;
          },
          close: () => page.close(),
        };
      }, rounds, "the JavaScript heap after collection");
    } finally {
      await browser.close();
    }
  }
  if (engines.includes("webkit")) {
    if (existsSync(webDriverBin) && existsSync(miniBrowserBin)) await withWebKit((open) => measureEngine("WebKitGTK", open, webkitRounds, "the web process's peak PSS"));
    else console.log(`WebKitGTK skipped: ${webDriverBin} or ${miniBrowserBin} is missing`);
  }
} finally {
  await server.close();
}

/** The processes under `root`, by reading /proc. */
function descendants(root) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
    } catch {
      // The process ended while being read.
    }
  }
  const found = [];
  const walk = (pid) => (children.get(pid) ?? []).forEach((child) => (found.push(child), walk(child)));
  walk(root);
  return found;
}

function commandLine(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, "utf8");
  } catch {
    return "";
  }
}

function pssMb(pid) {
  try {
    return Number(/^Pss:\s+(\d+)/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"))?.[1] ?? 0) / 1024;
  } catch {
    return 0;
  }
}

/** Measures in MiniBrowser sessions, each page a session of its own; memory is its web process's peak PSS. */
function withWebKit(measure) {
  return withWebKitDriver(({ base, driverPid }) =>
    measure(async () => {
      const before = new Set(descendants(driverPid));
      const session = await newMiniBrowserSession(base);
      await webDriver(base, "POST", `/session/${session}/url`, { url: server.origin + "/" });
      const webProcesses = () => descendants(driverPid).filter((pid) => !before.has(pid) && commandLine(pid).includes("WebKitWebProcess"));
      // Sampled while each run goes; the peak is kept until read.
      let peak = 0;
      const sample = () => (peak = Math.max(peak, ...webProcesses().map(pssMb)));
      return {
        run: async (expression) => (await runPolled(base, session, expression, { every: 100, onPoll: sample })) ?? {},
        memoryMb: async () => {
          const value = peak;
          peak = 0;
          return value;
        },
        close: () => webDriver(base, "DELETE", `/session/${session}`).catch(() => undefined),
      };
    }),
  );
}
