// Files the agent makes, opened inside the real shell: each kind drawn in the document preview
// pane beside the chat (the shell's engine has no PDF reader of its own, so the interface draws
// the PDF), a second revision of a file marked "Updated", and "Open in app" handing the file's
// exact bytes to the desktop's default application.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { accessToken, BUILT_API_PORT, requirePortFree } from "../support/agent-api";
import { keepFailedScreenshot } from "../support/failedScreenshot";
import { startService, type Service } from "../support/service";
import { launchShell, type Shell } from "../support/shell";
import { clickButton, replyFinished, sendFromComposer, signInOnScreen } from "../support/shellPage";
import { waitFor } from "../support/wait";

const PANE = 'aside[aria-label="Document preview"]';

let service: Service;
let dataDir: string;
let account: Account;
let token: string;
let shell: Shell | undefined;

beforeAll(async () => {
  await requirePortFree(BUILT_API_PORT);
  dataDir = mkdtempSync(join(tmpdir(), "velto-shell-viewers-"));
  service = await startService([], { port: BUILT_API_PORT, dataDir });
  account = await createVerifiedAccount(service, newAccount("shell-viewers"));
  token = await accessToken(service, account);
  shell = await launchShell();
  await signInOnScreen(shell.driver, account);
});
afterEach(async ({ task }) => {
  const driver = shell?.driver;
  if (driver)
    await keepFailedScreenshot(task, join(tmpdir(), "velto-viewers"), "shell-viewers", async (path) =>
      writeFileSync(path, await driver.screenshot()),
    );
});
afterAll(async () => {
  await shell?.close();
  await service?.stop();
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

const driver = () => shell!.driver;

/** Runs `probe` (a function body returning a value) in the page until it gives something truthy. */
function inPane<T>(what: string, probe: string, timeoutMs = 30_000): Promise<T> {
  return waitFor(
    what,
    async () => (await driver().execute<T | null>(`const pane = document.querySelector(${JSON.stringify(PANE)}); if (!pane) return null; ${probe}`)) || undefined,
    { timeoutMs },
  );
}

async function ask(text: string): Promise<void> {
  await sendFromComposer(driver(), text);
  await replyFinished(driver(), 60_000);
}

// What each kind draws, read from the page: a table's cells, the sandboxed frame's document (a
// frame that allows nothing can only be read through the document it was given), the DOCX
// frame's body, the ink on the first PDF page's canvas, the picture's size.
const KINDS = [
  { ask: "make a csv", name: "budget.csv", shows: `return Array.from(pane.querySelectorAll("td")).some((cell) => cell.textContent === "Groceries")` },
  {
    ask: "make a spreadsheet",
    name: "budget.xlsx",
    shows: `const frame = pane.querySelector("iframe[srcdoc]"); return !!frame && frame.srcdoc.includes("Groceries") && frame.srcdoc.includes("Empty sheet.")`,
  },
  {
    ask: "make a document",
    name: "budget-summary.docx",
    shows: `const body = pane.querySelector("iframe")?.contentDocument?.body; return !!body && body.textContent.includes("Budget summary") && !!body.querySelector("img")`,
  },
  {
    ask: "make a pdf",
    name: "budget-report.pdf",
    shows: `const canvas = pane.querySelector('[data-page="1"][data-drawn] canvas');
            if (!canvas) return false;
            const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
            let ink = 0;
            for (let i = 0; i < pixels.length; i += 4) if (pixels[i] < 128) ink++;
            return ink > 100 && pane.textContent.includes("of 3")`,
  },
  {
    ask: "make a database",
    name: "budget.db",
    shows: `const frame = pane.querySelector("iframe[srcdoc]"); return !!frame && frame.srcdoc.includes("Groceries") && frame.srcdoc.includes(">budget<")`,
  },
  { ask: "make a picture", name: "budget-chart.png", shows: `const img = pane.querySelector("img"); return !!img && img.complete && img.naturalWidth === 320` },
];

describe("files the agent makes, in the shell", () => {
  test.each(KINDS)("$name opens in the document preview pane with its content", { timeout: 120_000 }, async ({ ask: request, name, shows }) => {
    await ask(request);
    await inPane(`${name} in the pane`, `return pane.textContent.includes(${JSON.stringify(name)})`);
    await inPane(`the content of ${name}`, shows);
  });

  test("a second revision of the file is marked Updated and shows the new row", { timeout: 120_000 }, async () => {
    await ask("make a csv");
    await inPane("the first revision", `return Array.from(pane.querySelectorAll("td")).some((cell) => cell.textContent === "Savings")`);
    await ask("update the csv");
    await inPane("the Updated badge", `return pane.textContent.includes("Updated")`);
    await inPane("the new row", `return Array.from(pane.querySelectorAll("td")).some((cell) => cell.textContent === "Insurance")`);
  });

  test("Open in app hands the file's bytes to the default application", { timeout: 120_000 }, async () => {
    await ask("make a pdf");
    await inPane("the PDF in the pane", `return pane.textContent.includes("budget-report.pdf")`);
    await clickButton(driver(), "Open budget-report.pdf in its default application", PANE);
    const path = await shell!.opener.waitForEntry("the PDF handed to the opener", (entry) => entry.endsWith("/budget-report.pdf"));
    const itemId = path.split("/").at(-2)!;
    const served = await fetch(`${service.api}/v1/vault/items/${itemId}/content`, { headers: { Authorization: `Bearer ${token}` } });
    expect(served.status).toBe(200);
    expect(readFileSync(path).equals(Buffer.from(await served.arrayBuffer()))).toBe(true);
  });
});
