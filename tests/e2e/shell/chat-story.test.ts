// A new user's first real conversation inside the real shell, driven through WebKitWebDriver.
// The shell's build calls the service at 127.0.0.1:8686, so this file's service binds that
// port. The story: sign in, a reply streamed with a tool row, a file attached, a saved note
// referenced with "@", an approval answered, a reply steered and one stopped, a message edited
// and resent, a thread forked and left; then the service stops, a message typed meanwhile shows
// as not sent, survives closing and reopening the program while still offline, and arrives
// exactly once when the service is back.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { keepFailedScreenshot } from "../support/failedScreenshot";
import { accessToken, BUILT_API_PORT, requirePortFree, seedVaultNote, storedThread, storedThreadIds, userCopies } from "../support/agent-api";
import { decodePng, distinctColours } from "../support/png";
import { startService, type Service } from "../support/service";
import { launchShell, type Shell } from "../support/shell";
import { clickButton, composerPlaceholder, findButton, READY_PLACEHOLDER, replaceText as replaceFieldText, replyFinished, replyRunning, sendFromComposer, signInOnScreen } from "../support/shellPage";
import { waitFor } from "../support/wait";
import { Keys, type ElementRef, type WebDriverSession } from "../support/webdriver";

// Slow enough that a reply is still streaming while WebDriver types and clicks the next step.
const SERVICE_FLAGS = ["--agent-pacing-ms", "150"];
const NOTE_NAME = "Lisbon trip notes";
const SCREENSHOT_DIR = join(tmpdir(), "velto-story");

let service: Service;
let dataDir: string;
let account: Account;
let token: string;
let shell: Shell | undefined;
let folder: string | undefined;

beforeAll(async () => {
  await requirePortFree(BUILT_API_PORT);
  dataDir = mkdtempSync(join(tmpdir(), "velto-shell-story-"));
  service = await startService(SERVICE_FLAGS, { port: BUILT_API_PORT, dataDir });
  account = await createVerifiedAccount(service, newAccount("shell-story"));
  token = await accessToken(service, account);
  await seedVaultNote(service, token, NOTE_NAME, "Pack the blue raincoat; the ferry leaves at nine.");
});
afterEach(async ({ task }) => {
  const driver = shell?.driver;
  if (driver) await keepFailedScreenshot(task, SCREENSHOT_DIR, "shell-failed", (path) => saveScreenshot(driver, path));
});
afterAll(async () => {
  await shell?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
  await service?.stop();
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

async function saveScreenshot(driver: WebDriverSession, path: string): Promise<Buffer> {
  mkdirSync(SCREENSHOT_DIR, { recursive: true });
  const png = await driver.screenshot();
  writeFileSync(path, png);
  return png;
}

const driver = () => shell!.driver;

// ---- what the page shows, read in the page ------------------------------------------------------

interface Row {
  role: "user" | "assistant";
  text: string;
  pending: boolean;
  /** A row of the live thread; earlier conversations drawn above it carry no actions. */
  live: boolean;
}

let lastRowsSeen: Row[] = [];

/** The transcript rows drawn now: the agent's rows are marked, every other message row is the user's. */
const shownRows = async () =>
  (lastRowsSeen = await driver().execute<Row[]>(
    `return Array.from(document.querySelectorAll('[role="list"][aria-label="Messages"] > [role="listitem"]')).map((item) => ({
       role: item.querySelector('[data-message-role="assistant"]') ? "assistant" : "user",
       text: item.textContent.trim(),
       pending: !!item.querySelector('[role="img"][aria-label="Not sent yet"]'),
       live: Array.from(item.querySelectorAll("button")).some((b) => ["Copy", "Copy message", "Don't send"].includes(b.textContent.trim()) || b.getAttribute("aria-label") === "Copy message"),
     }))`,
  ));

const userRowsSaying = async (text: string) => (await shownRows()).filter((row) => row.role === "user" && row.text.includes(text));

const button = (label: string, within = "document") => findButton(driver(), label, within);
const click = (label: string, within = "document") => clickButton(driver(), label, within);

/** Clicks the entry of the main navigation whose text ends with `label` (an icon may come first). */
async function navigateTo(label: string): Promise<void> {
  const entry = await waitFor(`the "${label}" navigation entry`, async () =>
    (await driver().execute<ElementRef | null>(
      `return Array.from(document.querySelectorAll('nav[aria-label="Main"] button')).find((b) => b.textContent.trim().endsWith(arguments[0])) || null`,
      label,
    )) ?? undefined,
  );
  await driver().click(entry);
}

const composer = () => driver().findElement('textarea[aria-label="Message"]');
const placeholder = () => composerPlaceholder(driver());
const pendingTurn = () => replyRunning(driver());

/** Puts `text` in the composer and presses Enter; unless the service is away, waits until the turn is under way. */
async function typeAndSend(text: string, { offline = false }: { offline?: boolean } = {}): Promise<void> {
  await sendFromComposer(driver(), text);
  if (!offline) await waitForText("the turn to start", pendingTurn, 10_000);
}

const turnEnded = (timeoutMs = 30_000) => replyFinished(driver(), timeoutMs);

/** Everything shown after the newest user row saying `text`. */
async function turnAfter(text: string): Promise<string> {
  const rows = await shownRows();
  const from = rows.map((row) => row.role === "user" && row.text.includes(text)).lastIndexOf(true);
  if (from < 0) throw new Error(`no user message says ${text}`);
  return rows
    .slice(from + 1)
    .map((row) => row.text)
    .join("\n");
}

/**
 * Waits for `probe`; on a timeout the error tells what the page showed and did: every toast
 * shown since sign-in (a refusal is told only in a toast, gone a few seconds later), the last
 * clicks and conversation calls, and the transcript rows as they are now.
 */
async function waitForText(what: string, probe: () => Promise<boolean>, timeoutMs = 20_000): Promise<void> {
  try {
    await waitFor(what, async () => (await probe()) || undefined, { timeoutMs });
  } catch (error) {
    const rows = await shownRows().catch(() => lastRowsSeen);
    const seen = await driver()
      .execute<Record<string, string[]> | null>("return window.__seen || null")
      .catch(() => null);
    const shown = rows.map((row) => `${row.role}${row.pending ? " (not sent yet)" : ""}: ${row.text.slice(0, 60)}`);
    throw new Error(`${(error as Error).message}; page log ${JSON.stringify(seen)}; transcript rows ${JSON.stringify(shown)}`);
  }
}

/**
 * Puts a log in the page for the errors above: toasts shown, clicks (with what they landed on)
 * and the answers to conversation calls, the last few of each.
 */
const recordPageLog = () =>
  driver().execute(
    `const seen = (window.__seen = { toasts: [], clicks: [], calls: [] });
     const note = (list, text) => { list.push(text); if (list.length > 8) list.shift(); };
     new MutationObserver(() => {
       for (const toast of document.querySelectorAll("[data-sonner-toast]")) {
         const text = toast.textContent.trim();
         if (text && !seen.toasts.includes(text)) note(seen.toasts, text);
       }
     }).observe(document.body, { subtree: true, childList: true, characterData: true });
     document.addEventListener("click", (event) => {
       const target = event.target.closest("button") || event.target;
       note(seen.clicks, (target.getAttribute("aria-label") || target.textContent || target.tagName).trim().slice(0, 40) + (target.disabled ? " (disabled)" : ""));
     }, true);
     const fetchFirst = window.fetch;
     window.fetch = async (...args) => {
       const url = String(args[0]?.url ?? args[0]);
       if (!url.includes("/api/agent/api/sessions")) return fetchFirst(...args);
       const path = new URL(url, location.href).pathname;
       try {
         const reply = await fetchFirst(...args);
         note(seen.calls, path + " " + reply.status);
         return reply;
       } catch (error) {
         note(seen.calls, path + " failed: " + error);
         throw error;
       }
     };`,
  );

/** Starts recording in the page every tool row drawn (they fold away once the reply moves on). */
const recordToolRows = () =>
  driver().execute(
    `window.__toolRows = [];
     window.__toolObserver?.disconnect();
     window.__toolObserver = new MutationObserver(() => {
       for (const row of document.querySelectorAll("[data-tool-status]")) {
         const seen = row.textContent.trim();
         if (!window.__toolRows.includes(seen)) window.__toolRows.push(seen);
       }
     });
     window.__toolObserver.observe(document.body, { subtree: true, childList: true, characterData: true });`,
  );
const toolRowsSeen = () => driver().execute<string[]>("return window.__toolRows");

describe("a new user's first conversation in the shell", () => {
  test("signs in through the sign-in screen and reaches the composer", async () => {
    shell = await launchShell({ keepFolder: true });
    folder = shell.root;
    await signInOnScreen(driver(), account);
    await recordPageLog();
  });

  test("a question streams back with the search it ran shown as a tool row", async () => {
    await recordToolRows();
    await typeAndSend("Search for Lisbon");
    await turnEnded();
    expect((await toolRowsSeen()).some((row) => /^Searching your files for "[^"]+" \(running\)/.test(row))).toBe(true);
    const turn = await turnAfter("Search for Lisbon");
    expect(turn).toContain('Searched your files for "');
    expect(turn).toContain(`I found 1 match for Lisbon`);
  });

  test("a file added to the composer's file input goes with the message", async () => {
    // The add menu's "Add photos & files" opens the system file chooser, which WebDriver cannot
    // answer; the chooser's input is given the file the way the chooser would.
    await driver().execute(
      `const input = document.querySelector('input[type="file"]');
       const files = new DataTransfer();
       files.items.add(new File(["raincoat\\nsandals\\n"], "packing-list.txt", { type: "text/plain" }));
       input.files = files.files;
       input.dispatchEvent(new Event("change", { bubbles: true }));`,
    );
    await waitForText("the file to finish uploading", () =>
      driver().execute<boolean>(
        `return Array.from(document.querySelectorAll('[data-phase="ready"]')).some((row) => row.textContent.includes("packing-list.txt"))`,
      ),
    );
    await typeAndSend("Here is my packing list");
    await waitForText("the message with its file", async () => (await userRowsSaying("Here is my packing list")).some((row) => row.text.includes("packing-list.txt")));
    await turnEnded();
    const users = (await storedThread(service, token, "home")).filter((message) => message.role === "user");
    expect(users.at(-1)!.content).toMatch(/name=packing-list\.txt kind=file[\s\S]*\n\nHere is my packing list$/);
  });

  test("a saved note referenced with @ goes with the next message", async () => {
    const box = await composer();
    await driver().click(box);
    await driver().sendKeys(box, "@Lisbon");
    const option = await waitFor("the note in the reference picker", async () =>
      (await driver().execute<ElementRef | null>(
        `const list = document.querySelector('[role="listbox"][aria-label="References"]');
         return (list && Array.from(list.querySelectorAll('[role="option"]')).find((o) => o.textContent.includes(arguments[0]))) || null`,
        NOTE_NAME,
      )) ?? undefined,
    );
    await driver().click(option);
    await waitForText("the note among the attachments", () =>
      driver().execute<boolean>(
        `return Array.from(document.querySelectorAll('[data-phase="ready"]')).some((row) => row.textContent.includes(arguments[0]))`,
        NOTE_NAME,
      ),
    );
    await driver().sendKeys(box, Keys.escape); // closes the picker
    await typeAndSend("What do my trip notes say?");
    await waitForText("the message with the note", async () => (await userRowsSaying("What do my trip notes say?")).some((row) => row.text.includes(NOTE_NAME)));
    await turnEnded();
  });

  test("an email waits for Allow, then goes out", async () => {
    const before = (await service.mailbox(account.email)).length;
    await typeAndSend("Email me the ferry time");
    const panel = 'section[aria-label="Waiting for you"]';
    await waitForText("the approval", async () => (await button("Allow", panel)) !== undefined);
    expect(await driver().execute<string>(`return document.querySelector(arguments[0]).textContent`, panel)).toContain("Sending email");
    expect((await service.mailbox(account.email)).length).toBe(before);
    await click("Allow", panel);
    await turnEnded();
    expect(await turnAfter("Email me the ferry time")).toContain("Sent email");
    await waitFor("the email", async () => (await service.mailbox(account.email)).length === before + 1 || undefined);
  });

  test("a message sent while a reply streams is queued, then steers it", async () => {
    await driver().execute(
      `window.__queued = [];
       new MutationObserver(() => {
         for (const item of document.querySelectorAll('[aria-label="Queued messages"] li')) {
           const text = item.textContent.trim();
           if (!window.__queued.includes(text)) window.__queued.push(text);
         }
       }).observe(document.body, { subtree: true, childList: true, characterData: true });`,
    );
    await typeAndSend("Tell me about the weather in Lisbon");
    await typeAndSend("Also mention the beaches");
    await waitForText("the steer in the transcript", async () => (await userRowsSaying("Also mention the beaches")).length === 1);
    await turnEnded();
    expect(await driver().execute<string[]>("return window.__queued")).toContain("Also mention the beaches");
    expect(await turnAfter("Also mention the beaches")).toContain("Got it: Also mention the beaches. I have taken that into account.");
    expect(userCopies(await storedThread(service, token, "home"), "Also mention the beaches")).toBe(1);
  });

  test("Stop response ends the reply where it stands", async () => {
    await typeAndSend("Write a long story about the sea");
    await waitForText("reply text", async () => (await turnAfter("Write a long story about the sea").catch(() => "")).length > 20, 15_000);
    await click("Stop response");
    await turnEnded(10_000);
    const stored = await storedThread(service, token, "home");
    expect(stored.at(-1)!.role).toBe("assistant");
    expect(stored.at(-1)!.content).not.toContain("You said:");
  });

  test("Edit and resend replaces the message and what followed it", async () => {
    // An attempt of this chapter that failed may have left its edit box open.
    const leftOpen = await button("Cancel");
    if (leftOpen) await driver().click(leftOpen);
    const edit = await driver().execute<ElementRef | null>(
      `const rows = Array.from(document.querySelectorAll('[role="list"][aria-label="Messages"] > [role="listitem"]'))
         .filter((row) => !row.querySelector('[data-message-role="assistant"]') && row.textContent.includes(arguments[0]));
       const row = rows[rows.length - 1];
       return row ? Array.from(row.querySelectorAll("button")).find((b) => b.textContent.trim() === "Edit and resend") || null : null`,
      "Write a long story about the sea",
    );
    expect(edit).toBeTruthy();
    await driver().click(edit!);
    const editor = await waitFor("the edit box", async () =>
      (await driver().execute<ElementRef | null>(
        `return Array.from(document.querySelectorAll("textarea")).find((t) => t.labels && Array.from(t.labels).some((l) => l.textContent.trim() === "Edit your message")) || null`,
      )) ?? undefined,
    );
    await replaceFieldText(driver(), editor, "Write a short poem about the sea");
    await click("Send");
    await waitForText("the turn to start", pendingTurn, 10_000);
    await waitForText("the edited message", async () => (await userRowsSaying("Write a short poem about the sea")).length === 1);
    await turnEnded();
    expect(await userRowsSaying("Write a long story about the sea")).toEqual([]);
    const stored = await storedThread(service, token, "home");
    expect(userCopies(stored, "Write a long story about the sea")).toBe(0);
    expect(userCopies(stored, "Write a short poem about the sea")).toBe(1);
  });

  test("/fork from the command menu moves the talk to a copy; home is as it was", async () => {
    const box = await composer();
    await driver().click(box);
    await driver().sendKeys(box, "/fo");
    await waitForText("the command menu", () =>
      driver().execute<boolean>(
        // The menu's list is named by its "Commands" caption (aria-labelledby).
        `return Array.from(document.querySelectorAll('[role="listbox"]')).some((list) =>
           document.getElementById(list.getAttribute("aria-labelledby"))?.textContent.trim() === "Commands" && list.textContent.includes("/fork"))`,
      ),
    );
    await driver().sendKeys(box, Keys.enter);
    const fork = await waitFor("the forked thread", async () => (await storedThreadIds(service, token)).find((id) => id !== "home"), { timeoutMs: 15_000 });
    await waitFor("the composer, connected to the copy", async () => (await placeholder()) === READY_PLACEHOLDER || undefined, { timeoutMs: 15_000 });
    await typeAndSend("In the fork: what should I pack?");
    await turnEnded();
    expect(userCopies(await storedThread(service, token, fork), "In the fork: what should I pack?")).toBe(1);

    await navigateTo("Settings");
    await waitForText("the home screen to close", async () => (await placeholder()) === null, 10_000);
    await navigateTo("Velto");
    await waitForText("home again", async () => (await userRowsSaying("Write a short poem about the sea")).some((row) => row.live));
    // The fork may show above as an earlier conversation, read-only; home's own messages do not include it.
    await waitForText("the fork's message gone from home", async () => !(await userRowsSaying("In the fork: what should I pack?")).some((row) => row.live), 5_000);
    expect(userCopies(await storedThread(service, token, "home"), "In the fork: what should I pack?")).toBe(0);
  });

  const offlineText = `Written while Velto was away ${Date.now()}`;

  test("with the service stopped, a message shows at once as not sent and stays so after the program restarts", async () => {
    await waitFor("the composer, connected", async () => (await placeholder()) === READY_PLACEHOLDER || undefined, { timeoutMs: 15_000 });
    await service.stop();
    await waitForText("the chat to notice", () =>
      driver().execute<boolean>(
        `return /Can't reach Velto right now|The connection to Velto dropped/.test(document.body.innerText)`,
      ),
    );
    await typeAndSend(offlineText, { offline: true });
    const shown = await userRowsSaying(offlineText);
    expect(shown).toHaveLength(1);
    expect(shown[0].pending).toBe(true);

    // Close the program and open it again in the same folder, still offline.
    await shell!.close();
    shell = await launchShell({ root: folder, keepFolder: true });
    await waitForText("the pending message after the restart", async () => (await userRowsSaying(offlineText)).some((row) => row.pending), 30_000);
    expect(await userRowsSaying(offlineText)).toHaveLength(1);
  });

  test("when the service is back the message is delivered exactly once", async () => {
    service = await startService(SERVICE_FLAGS, { port: BUILT_API_PORT, dataDir });
    await waitForText("the message to be sent", async () => {
      const rows = await userRowsSaying(offlineText);
      return rows.length === 1 && !rows[0].pending;
    }, 60_000);
    await waitFor("the stored message", async () => userCopies(await storedThread(service, token, "home"), offlineText) > 0 || undefined, {
      timeoutMs: 30_000,
    });
    await turnEnded();
    expect(userCopies(await storedThread(service, token, "home"), offlineText)).toBe(1);

    const path = join(SCREENSHOT_DIR, "shell-story.png");
    const png = await saveScreenshot(driver(), path);
    // A painted window, not a blank one.
    expect(distinctColours(decodePng(png))).toBeGreaterThan(20);
    console.log(`chat story screenshot (shell): ${path}`);
  });
});
