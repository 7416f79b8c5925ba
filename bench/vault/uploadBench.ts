// Uploads and reads back one large file through the Vault data layer in Chromium, and the
// same file with curl posting the same 1 MiB chunks to the same routes, in one run against
// one service. Prints throughput both ways, their ratio, the page's peak JS heap during the
// upload and its longest main-thread stall.
import { spawnSync } from "node:child_process";
import { createHash, randomBytes } from "node:crypto";
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync, writeSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createVerifiedAccount, signInForBearer } from "../../tests/e2e/support/account";
import { launchChromium } from "../../tests/e2e/support/browser";
import { startService } from "../../tests/e2e/support/service";
import { openVaultPage, serveVaultLayer } from "../../tests/e2e/browser/vaultPage";

const MIB = 1 << 20;
const CHUNK = MIB;

function makeFile(path: string, bytes: number): void {
  const fd = openSync(path, "w");
  for (let written = 0; written < bytes; written += MIB) writeSync(fd, randomBytes(Math.min(MIB, bytes - written)));
  closeSync(fd);
}

function curl(args: string[]): string {
  const run = spawnSync("curl", ["-sS", "--fail-with-body", ...args], { encoding: "utf8", maxBuffer: 64 * MIB });
  if (run.status !== 0) throw new Error(`curl ${args.slice(0, 3).join(" ")} failed: ${run.stderr}${run.stdout}`);
  return run.stdout;
}

const mbPerS = (bytes: number, ms: number) => bytes / MIB / (ms / 1000);

export async function main(): Promise<void> {
  const sizeMb = Number(process.env.BENCH_FILE_MB ?? 200);
  const bytes = sizeMb * MIB;
  const work = mkdtempSync(join(tmpdir(), "velto-vault-bench-"));
  const source = join(work, "large.bin");
  makeFile(source, bytes);
  const service = await startService(["--max-file-bytes", String(bytes + MIB)]);
  const browser = await launchChromium();
  let closeLayer = async () => {};
  try {
    const [layer, account] = await Promise.all([serveVaultLayer(service), createVerifiedAccount(service)]);
    const { page } = await openVaultPage(browser, layer, account);
    closeLayer = layer.close;

    // Chromium: the file comes from a file input, as a person would pick it.
    await page.locator("#pick").setInputFiles(source);
    await page.evaluate(() => {
      const stalls: { start: number; duration: number }[] = [];
      new PerformanceObserver((list) =>
        list.getEntries().forEach((entry) => stalls.push({ start: entry.startTime, duration: entry.duration })),
      ).observe({ type: "longtask" });
      (window as unknown as { stalls: typeof stalls }).stalls = stalls;
    });
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const heapNow = async () => {
      const { metrics } = await cdp.send("Performance.getMetrics");
      return metrics.find((metric) => metric.name === "JSHeapUsedSize")?.value ?? 0;
    };
    await cdp.send("HeapProfiler.collectGarbage");
    const heapBefore = await heapNow();
    let heapPeak = heapBefore;
    let sampling = true;
    const sampler = (async () => {
      while (sampling) {
        heapPeak = Math.max(heapPeak, await heapNow().catch(() => 0));
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    })();
    const browserRun = await page.evaluate(async () => {
      const { vault } = window;
      const file = (document.getElementById("pick") as HTMLInputElement).files![0];
      let hashedAt = 0;
      const started = performance.now();
      const [outcome] = await vault.uploadFiles([{ id: "bench", file }], {
        onProgress: (_id, update) => {
          if (update.phase === "preparing" && update.progress === 10) hashedAt = performance.now();
        },
      });
      const uploaded = performance.now();
      const item = "item" in outcome ? outcome.item! : null;
      const back = await vault.readItemContent(item!.id);
      const read = performance.now();
      // Stalls are counted up to the end of the read; the check of the bytes below is not the product's work.
      await new Promise((resolve) => setTimeout(resolve, 100));
      const stalls = (window as unknown as { stalls: { start: number; duration: number }[] }).stalls;
      const within = (from: number, to: number) => stalls.filter((stall) => stall.start >= from && stall.start < to);
      const longest = (list: { duration: number }[]) => Math.max(0, ...list.map((stall) => stall.duration));
      const phases = { hashing: within(started, hashedAt), sending: within(hashedAt, uploaded), reading: within(uploaded, read) };
      return {
        hashMs: hashedAt - started,
        uploadMs: uploaded - started,
        readMs: read - uploaded,
        sameBytes: (await vault.sha256Hex(back)) === (await vault.sha256Hex(file)),
        stalls: Object.fromEntries(Object.entries(phases).map(([phase, list]) => [phase, { count: list.length, longest: longest(list) }])),
      };
    }).finally(() => (sampling = false));
    await sampler;

    // curl: the same routes, the same 1 MiB chunks, one keep-alive connection.
    const bearer = await signInForBearer(service, account);
    const token = JSON.parse(curl(["-H", `Authorization: Bearer ${bearer}`, `${service.api}/api/auth/vault-token`])).token;
    const auth = `Authorization: Bearer ${token}`;
    const data = readFileSync(source);
    const chunkFiles: string[] = [];
    for (let start = 0, index = 0; start < bytes; start += CHUNK, index++) {
      const path = join(work, `chunk-${index}`);
      writeFileSync(path, data.subarray(start, start + CHUNK));
      chunkFiles.push(path);
    }
    const curlStarted = performance.now();
    const digest = spawnSync("sha256sum", [source], { encoding: "utf8" }).stdout.split(" ")[0];
    const curlHashed = performance.now();
    const session = JSON.parse(
      curl([
        "-X", "POST", "-H", auth, "-H", "Content-Type: application/json",
        "-d", JSON.stringify({ file_name: "curl.bin", file_size: bytes, kind: "file", chunk_size: CHUNK, checksum_sha256: digest, metadata: { content_sha256: digest } }),
        `${service.api}/v1/vault/uploads`,
      ]),
    ).data;
    const config = chunkFiles
      .map((path, index) => `url = "${service.api}/v1/vault/uploads/${session.id}/chunks/${index}"\ndata-binary = "@${path}"\nheader = "${auth}"\noutput = "/dev/null"\n`)
      .join("next\n");
    writeFileSync(join(work, "chunks.curl"), config);
    curl(["-K", join(work, "chunks.curl")]);
    const finalized = JSON.parse(curl(["-X", "POST", "-H", auth, "-H", "Content-Type: application/json", "-d", "{}", `${service.api}/v1/vault/uploads/${session.id}/finalize`])).data;
    const curlUploaded = performance.now();
    const readBack = join(work, "read-back.bin");
    curl(["-H", auth, "-o", readBack, `${service.api}/v1/vault/items/${finalized.id}/content`]);
    const curlRead = performance.now();
    const curlSame = createHash("sha256").update(readFileSync(readBack)).digest("hex") === digest;

    const browserUp = mbPerS(bytes, browserRun.uploadMs);
    const curlUp = mbPerS(bytes, curlUploaded - curlStarted);
    const browserSend = mbPerS(bytes, browserRun.uploadMs - browserRun.hashMs);
    const curlSend = mbPerS(bytes, curlUploaded - curlHashed);
    const browserRead = mbPerS(bytes, browserRun.readMs);
    const curlReadRate = mbPerS(bytes, curlRead - curlUploaded);
    const line = (label: string, a: number, b: number) =>
      console.log(`${label.padEnd(34)} Chromium ${a.toFixed(1).padStart(7)} MB/s   curl ${b.toFixed(1).padStart(7)} MB/s   ratio ${(a / b).toFixed(2)}`);
    console.log(`Vault upload of ${sizeMb} MiB over loopback, 1 MiB chunks (read back identical: Chromium ${browserRun.sameBytes}, curl ${curlSame})`);
    line("upload (hash + chunks + finalize)", browserUp, curlUp);
    line("upload, chunks + finalize only", browserSend, curlSend);
    line("read back", browserRead, curlReadRate);
    console.log(`hashing in the page: ${(browserRun.hashMs / 1000).toFixed(2)} s; sha256sum: ${((curlHashed - curlStarted) / 1000).toFixed(2)} s`);
    console.log(`page JS heap: ${(heapBefore / MIB).toFixed(1)} MB before, peak ${(heapPeak / MIB).toFixed(1)} MB during the upload`);
    for (const [phase, { count, longest }] of Object.entries(browserRun.stalls)) {
      console.log(`main-thread stalls while ${phase}: ${count} long tasks, longest ${longest.toFixed(0)} ms`);
    }
  } finally {
    await browser.close();
    await closeLayer();
    await service.stop();
    rmSync(work, { recursive: true, force: true });
  }
}
