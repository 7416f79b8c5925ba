// Viewer benchmark in Chromium: a 5 MB workbook and a 50 MB database opened in the Vault's
// viewer (time until the table shows, and the longest the window's thread was busy meanwhile,
// against the same conversion run on the window's thread), and a 300-page PDF (time until page
// 1 is drawn and the JavaScript heap, against pdf.js drawing page 1 alone; then scrolled from
// top to bottom, with the heap and the canvases alive at most). The files are made here with the
// end-to-end suite's fixture makers; the page is built by Vite with its workers and assets.
import { chromium } from "playwright-core";
import { runnerImport } from "vite";

const chromiumBin = process.env.VELTO_CHROMIUM ?? "/usr/bin/chromium";
const rounds = Number(process.env.BENCH_ROUNDS ?? 3);

const { module: harness } = await runnerImport("/tests/e2e/browser/pageHarness.ts", { configFile: false, logLevel: "error" });
const { module: fixtures } = await runnerImport("/tests/e2e/browser/viewerFixtures.ts", { configFile: false, logLevel: "error" });

console.error("making the files");
const files = {
  "book.xlsx": await fixtures.wideWorkbook(5),
  "data.db": await fixtures.largeDatabase(50),
  "long.pdf": fixtures.textPdf(Array.from({ length: 300 }, (_, i) => `Page number ${i + 1} of the benchmark`)),
};
for (const [name, bytes] of Object.entries(files)) console.error(`${name}: ${(bytes.length / 1024 / 1024).toFixed(1)} MB`);

const server = await harness.startPageHarness("bench/viewers", { styled: true });
const browser = await chromium.launch({ executablePath: chromiumBin, args: ["--headless", "--no-sandbox", "--disable-gpu"] });
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.route(`${server.origin}/files/*`, (route) => route.fulfill({ body: files[new URL(route.request().url()).pathname.slice(7)], contentType: "application/octet-stream" }));
  page.on("pageerror", (error) => console.error("page error:", error.message));
  // The page reads the service's address at start; it never calls the service here.
  await page.addInitScript(() => {
    const nowhere = "http://127.0.0.1:9";
    globalThis.__VELTO_HARNESS_ENDPOINTS__ = { apiBaseUrl: nowhere, authBaseUrl: nowhere, agentBaseUrl: nowhere, integrationsBaseUrl: nowhere, webAppBaseUrl: nowhere };
  });
  await page.goto(server.origin + "/");
  await page.waitForFunction(() => "bench" in window);
  const cdp = await page.context().newCDPSession(page);
  const heapMb = async () => {
    await cdp.send("HeapProfiler.collectGarbage");
    const { metrics } = await cdp.send("Performance.getMetrics");
    return metrics.find((metric) => metric.name === "JSHeapUsedSize").value / 1024 / 1024;
  };
  await cdp.send("Performance.enable");
  const run = (expression) => page.evaluate(expression);

  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const rows = [];
  const measure = async (label, expression, after) => {
    const results = [];
    for (let round = 0; round < rounds; round++) {
      console.error(`${label}, round ${round + 1}`);
      results.push(await run(expression));
      if (after) Object.assign(results.at(-1), await after());
      await run("window.bench.close()");
    }
    const summary = Object.fromEntries(Object.keys(results[0]).map((key) => [key, median(results.map((result) => result[key]))]));
    rows.push([label, summary]);
    return summary;
  };

  const xlsx = await measure("XLSX 5 MB in the viewer", `window.bench.openInViewer("book.xlsx", "/files/book.xlsx")`);
  const xlsxInPage = await measure("XLSX 5 MB converted on the window's thread", `window.bench.convertInPage("xlsx", "/files/book.xlsx")`);
  const db = await measure("SQLite 50 MB in the viewer", `window.bench.openInViewer("data.db", "/files/data.db")`);
  const dbInPage = await measure("SQLite 50 MB converted on the window's thread", `window.bench.convertInPage("sqlite", "/files/data.db")`);
  const pdfBase = await measure("PDF 300 pages, pdf.js alone draws page 1", `window.bench.pdfBaseline("/files/long.pdf")`, async () => ({ heapMb: await heapMb() }));
  const pdf = await measure("PDF 300 pages in the viewer, page 1", `window.bench.openInViewer("long.pdf", "/files/long.pdf")`, async () => {
    const heapAtFirstPage = await heapMb();
    const scrolled = await run("window.bench.scrollPdfThrough()");
    return { heapMb: heapAtFirstPage, heapAfterScrollMb: await heapMb(), ...scrolled };
  });

  console.log(`Chromium, median of ${rounds} rounds`);
  for (const [label, summary] of rows) {
    console.log(`  ${label}: ${Object.entries(summary).map(([key, value]) => `${key} ${typeof value === "number" && !Number.isInteger(value) ? value.toFixed(1) : value}`).join(", ")}`);
  }
  const ratio = (a, b) => (b > 0 ? (a / b).toFixed(2) : "n/a");
  console.log(`  XLSX: longest task in the viewer ${xlsx.longestTaskMs} ms against ${xlsxInPage.longestTaskMs} ms on the window's thread (target: under 100 ms)`);
  console.log(`  SQLite: longest task in the viewer ${db.longestTaskMs} ms against ${dbInPage.longestTaskMs} ms on the window's thread (target: under 100 ms)`);
  console.log(`  PDF: first page ${ratio(pdf.shownMs, pdfBase.shownMs)}x pdf.js alone (target 1.3x), heap ${ratio(pdf.heapMb, pdfBase.heapMb)}x (target 1.2x); after scrolling all ${pdf.pages} pages the heap is ${pdf.heapAfterScrollMb.toFixed(1)} MB against ${pdf.heapMb.toFixed(1)} MB at page 1, at most ${pdf.mostCanvases} canvases alive`);
} finally {
  await browser.close();
  await server.close();
}
