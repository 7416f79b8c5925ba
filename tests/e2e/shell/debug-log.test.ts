// The debug log in the real shell: with debug mode on, what the page records reaches
// velto-debug.log through the native commands, survives a reload (the log view reads the file
// back), "Clear" removes the files, and past 512 KB the file rotates to ".1" while the view's
// tail still reaches into it. The built interface calls the service at 127.0.0.1:8686, so this
// file's service binds that port.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { createServer } from "node:net";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, signInForBearer } from "../support/account";
import { startService, type Service } from "../support/service";
import { launchShell, type Shell } from "../support/shell";
import { waitFor } from "../support/wait";

const BUILT_API_PORT = 8686;
const ROTATE_AT = 524_288;

let service: Service;
let shell: Shell;
let bearer: string;

async function requirePortFree(port: number): Promise<void> {
  await new Promise<void>((resolve, reject) => {
    const probe = createServer();
    probe.once("error", (error: NodeJS.ErrnoException) =>
      reject(new Error(`port ${port} on 127.0.0.1 is taken (${error.code}); the shell's build calls the service there.`)),
    );
    probe.listen(port, "127.0.0.1", () => probe.close(() => resolve()));
  });
}

const logPath = (name = "velto-debug.log") => join(shell.logDir, name);
const logFiles = () => (existsSync(shell.logDir) ? readdirSync(shell.logDir).filter((name) => name.startsWith("velto-debug.log")).sort() : []);
const fileText = (name?: string) => (existsSync(logPath(name)) ? readFileSync(logPath(name), "utf8") : "");

/** The text of the runtime log view, or undefined while it is not shown. */
const viewText = () =>
  shell.driver.execute<string | null>(
    "const box = document.querySelector('[data-testid=\"runtime-logs-entries\"]'); return box ? box.innerText : null",
  ).then((text) => text ?? undefined);

const pageText = () => shell.driver.execute<string>("return document.body.innerText");

async function clickButton(label: string): Promise<void> {
  const found = await waitFor(`the "${label}" button`, () =>
    shell.driver.execute<boolean>(
      `const button = Array.from(document.querySelectorAll("button")).find((b) => b.textContent.trim() === arguments[0]);
       if (!button) return false;
       button.click();
       return true;`,
      label,
    ),
  );
  expect(found).toBe(true);
}

const log = (message: string) => shell.driver.execute("console.info(arguments[0])", message);

/** Reloads the page (which fires "pagehide") and waits for the new page's runtime log view. */
async function reloadAndWaitForView(): Promise<void> {
  await shell.driver.execute("window.__pageBeforeReload = true; setTimeout(() => location.reload(), 0)");
  await waitFor(
    "the reloaded page's runtime log view",
    () =>
      shell.driver.execute<boolean>(
        "return !window.__pageBeforeReload && !!document.querySelector('[data-testid=\"runtime-logs-entries\"]')",
      ),
    { timeoutMs: 30_000, lastSeen: () => shell.log().slice(-1_500) },
  );
}

beforeAll(async () => {
  await requirePortFree(BUILT_API_PORT);
  service = await startService([], { port: BUILT_API_PORT });
  const account = await createVerifiedAccount(service, newAccount("shell-debuglog"));
  bearer = await signInForBearer(service, account);
  shell = await launchShell();
  await shell.driver.execute(
    `localStorage.setItem("velto.auth.session-token", arguments[0]);
     localStorage.setItem("velto:debug-mode-enabled", "true");
     localStorage.setItem("velto:developer-unlocked", "true");`,
    bearer,
  );
  await shell.openApp("#/settings/developer");
  await reloadAndWaitForView();
});
afterAll(async () => {
  await shell?.close();
  await service?.stop();
});

describe("debug log in the shell", () => {
  test("entries reach velto-debug.log, and the view names the file", async () => {
    await log("marker-first");
    // Nothing forces a write here: the 5 s timer does it.
    const written = await waitFor("the marker in velto-debug.log", () => fileText().includes("marker-first") && fileText(), { timeoutMs: 15_000 });
    const entries = written.trim().split("\n").map((line) => JSON.parse(line));
    expect(entries).toContainEqual(expect.objectContaining({ kind: "log", level: "info", message: "marker-first" }));
    // Opening the view sent one request to the health check, and it was recorded.
    const health = entries.filter((entry) => entry.kind === "network-request" && entry.url === `${service.api}/health`);
    expect(health).toHaveLength(1);
    expect(health[0]).toMatchObject({ transport: "http", method: "GET", status: 200, outcome: "success" });
    expect(await pageText()).toContain(`Saved locally to ${logPath()}. Rotates at 512 KB, keeps 4 archives.`);
    // The session bearer authorised those requests; it is in no line of the file.
    expect(written).not.toContain(bearer);
  });

  test("a reload keeps the entries: 'pagehide' writes the queue and the view reads the file back", async () => {
    await log("marker-before-reload");
    expect(fileText()).not.toContain("marker-before-reload");
    await reloadAndWaitForView();
    expect(fileText()).toContain("marker-before-reload");
    const text = await waitFor("the earlier markers in the view", async () => {
      const shown = await viewText();
      return shown?.includes("marker-before-reload") && shown.includes("marker-first") && shown;
    });
    // The file's order is kept, and nothing of the earlier page shows twice.
    expect(text.indexOf("marker-first")).toBeLessThan(text.indexOf("marker-before-reload"));
    expect(text.split("marker-first")).toHaveLength(2);
  });

  test("Clear removes the files and empties the view", async () => {
    expect(logFiles()).toContain("velto-debug.log");
    await clickButton("Clear");
    await waitFor("the log files to go", () => logFiles().length === 0, { lastSeen: () => logFiles().join(", ") });
    const shown = await viewText();
    expect(shown).not.toContain("marker-first");
  });

  test("past 512 KB the file rotates to .1, and the view's tail spans both files", async () => {
    await log("marker-before-rotation");
    // The fiftieth queued text writes a batch at once, which leaves the file above the limit
    // (a few other entries may share the batch); the rest follow on the 5 s timer, and that
    // write finds the file too large and rotates it first.
    await shell.driver.execute("for (let i = 0; i < 60; i += 1) console.log('big-' + i + ' ' + 'x'.repeat(13000))");
    await waitFor("the last large line on disk", () => fileText().includes("big-59"), { timeoutMs: 15_000 });
    expect(logFiles()).toEqual(["velto-debug.log", "velto-debug.log.1"]);
    expect(readFileSync(logPath("velto-debug.log.1")).length).toBeGreaterThanOrEqual(ROTATE_AT);
    expect(fileText("velto-debug.log.1")).toContain("marker-before-rotation");

    await log("marker-after-rotation");
    await reloadAndWaitForView();
    expect(logFiles()).toEqual(["velto-debug.log", "velto-debug.log.1"]);
    expect(fileText()).toContain("marker-after-rotation");
    expect(fileText()).not.toContain("marker-before-rotation");

    const text = await waitFor("both markers in the view", async () => {
      const shown = await viewText();
      return shown?.includes("marker-before-rotation") && shown.includes("marker-after-rotation") && shown;
    });
    expect(text.indexOf("marker-before-rotation")).toBeLessThan(text.indexOf("marker-after-rotation"));
  });
});
