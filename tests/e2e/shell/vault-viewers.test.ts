// Vault files opened inside the real shell. Files the agent makes: each kind drawn in the
// document preview pane beside the chat (the shell's engine has no PDF reader of its own, so the
// interface draws the PDF), a second revision marked "Updated", and "Open in app" handing the
// file's exact bytes to the desktop's default application. Files on the Context screen: the
// full-screen viewer walks them with the arrow keys, and hostile files end in their message
// with the window still answering.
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
import type { ElementRef } from "../support/webdriver";
import { database, letterDocx, salesWorkbook, SCRIPTED_SVG, squarePng, textPdf, withBomb } from "../browser/viewerFixtures";

const PANE = 'aside[aria-label="Document preview"]';
const XLSX = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
const DOCX = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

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

async function storeFile(name: string, contentType: string, bytes: Buffer): Promise<void> {
  const reply = await fetch(`${service.api}/v1/vault/items`, {
    method: "POST",
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: JSON.stringify({ name, kind: "file", metadata: { content_type: contentType }, payload: [...bytes] }),
  });
  if (!reply.ok) throw new Error(`storing ${name} answered ${reply.status}: ${await reply.text()}`);
}

/** Runs `probe` (a function body; `viewer` is the open viewer dialog, `viewing` its item's title) until it gives something truthy. */
function inViewer<T>(what: string, probe: string, timeoutMs = 30_000): Promise<T> {
  return waitFor(
    what,
    async () =>
      (await driver().execute<T | null>(
        `const heading = Array.from(document.querySelectorAll('[role="dialog"] h2')).find((h) => h.textContent.startsWith("Viewing "));
         const viewer = heading && heading.closest('[role="dialog"]');
         if (!viewer) return null;
         const viewing = heading.textContent.slice("Viewing ".length);
         ${probe}`,
      )) ||
      undefined,
    { timeoutMs },
  );
}

const pressInPage = (key: string) =>
  driver().execute(`document.activeElement.dispatchEvent(new KeyboardEvent("keydown", { key: arguments[0], bubbles: true }))`, key);

describe("files on the Context screen, in the shell's viewer", () => {
  // Each file with what it draws.
  const FILES: Array<{ name: string; type: string; bytes: () => Promise<Buffer>; shows: string }> = [
    { name: "script.svg", type: "image/svg+xml", bytes: async () => SCRIPTED_SVG, shows: `const img = viewer.querySelector("img"); return !!img && img.complete && img.naturalWidth === 120 && window.__ran === undefined` },
    { name: "fake.db", type: "application/octet-stream", bytes: async () => Buffer.from("just some words, no database here ".repeat(200)), shows: `return viewer.textContent.includes("This file couldn’t be previewed")` },
    { name: "bomb.docx", type: DOCX, bytes: async () => withBomb(await letterDocx("Bomb", "boom"), "word/media/zeros.bin", 300 * 1024 * 1024), shows: `return viewer.textContent.includes("This file couldn’t be previewed")` },
    { name: "square.png", type: "image/png", bytes: async () => squarePng(48, [47, 125, 91]), shows: `const img = viewer.querySelector("img"); return !!img && img.complete && img.naturalWidth === 48` },
    { name: "cities.db", type: "application/octet-stream", bytes: () => database("CREATE TABLE cities (name TEXT); INSERT INTO cities VALUES ('Oslo');"), shows: `const frame = viewer.querySelector("iframe[srcdoc]"); return !!frame && frame.srcdoc.includes("Oslo")` },
    { name: "slides.pdf", type: "application/pdf", bytes: async () => textPdf(["First page", "Second page"]), shows: `const canvas = viewer.querySelector('[data-page="1"][data-drawn] canvas'); if (!canvas) return false; const px = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data; let ink = 0; for (let i = 0; i < px.length; i += 4) if (px[i] < 128) ink++; return ink > 100` },
    { name: "sales.xlsx", type: XLSX, bytes: salesWorkbook, shows: `const frame = viewer.querySelector("iframe[srcdoc]"); return !!frame && frame.srcdoc.includes("1250")` },
  ];

  test("the viewer walks every kind with the arrow keys; hostile files end in their message", { timeout: 240_000 }, async () => {
    for (const file of FILES) await storeFile(file.name, file.type, await file.bytes());
    await driver().execute(`location.hash = "#/saved"`);
    const recents = await waitFor("the Recents folder", async () =>
      (await driver().execute<ElementRef | null>(`return Array.from(document.querySelectorAll("button")).find((b) => b.textContent.trim().startsWith("Recents")) || null`)) ?? undefined,
    );
    await driver().click(recents);
    await clickButton(driver(), FILES[0].name);
    // Whatever order the list has (the agent's files from above are there too): Left back to
    // the first file, then Right through every file once, each of ours showing its content.
    const [opened, total] = (await inViewer<string>("the viewer", `return /(\\d+) of (\\d+)/.exec(viewer.textContent)?.slice(1).join(" ")`)).split(" ").map(Number);
    for (let step = opened; step > 1; step--) {
      await pressInPage("ArrowLeft");
      await inViewer(`item ${step - 1}`, `return viewer.textContent.includes(${JSON.stringify(`${step - 1} of ${total}`)})`);
    }
    const seen: string[] = [];
    for (let step = 1; step <= total; step++) {
      const title = await inViewer<string>(`item ${step} in the viewer`, `return viewer.textContent.includes(${JSON.stringify(`${step} of ${total}`)}) && viewing`);
      const file = FILES.find((candidate) => candidate.name === title);
      if (file) {
        seen.push(title);
        await inViewer(`what ${title} shows`, file.shows);
        // The window still answers: a frame is drawn within a second.
        expect(await driver().evaluate<boolean>(`return await Promise.race([new Promise((r) => requestAnimationFrame(() => r(true))), new Promise((r) => setTimeout(() => r(false), 1000))]);`)).toBe(true);
      }
      await pressInPage("ArrowRight");
    }
    expect([...seen].sort()).toEqual(FILES.map((file) => file.name).sort());
    await pressInPage("Escape");
    await waitFor("the viewer to close", async () => (await driver().execute<boolean>(`return !document.querySelector('[role="dialog"]')`)) || undefined);
  });
});
