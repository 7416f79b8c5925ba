// A new user's first real conversation, in Chromium, against the built interface. The build
// calls the service at fixed addresses (127.0.0.1:8686 and :8687); this file's service listens
// on free ports, and Chromium's host resolver maps the two built addresses to them, so pages,
// requests and the chat socket keep the built origins while reaching this service (routing in
// the page could not redirect the socket). Each test is the next chapter of one story on
// one page: a reply streamed with a tool row, a file attached, a saved note referenced with
// "@", an approval answered, a message steered into a running reply, a reply stopped, a
// message edited and resent, a thread forked and left, and a message typed while the service
// is down that shows at once as not sent and arrives exactly once when the service is back.
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, BrowserContext, Locator, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { accessToken, BUILT_WEB_PORT, seedVaultNote, storedThread, storedThreadIds, userCopies } from "../support/agent-api";
import { launchChromiumForBuiltInterface } from "../support/browser";
import { keepFailedScreenshot } from "../support/failedScreenshot";
import { startService, type Service } from "../support/service";
import { waitFor } from "../support/wait";
import { expectSignedIn, signInWithPassword } from "./signInApp";

// Slow enough that a reply is still streaming while the user types the next message.
const SERVICE_FLAGS = ["--agent-pacing-ms", "70"];
const NOTE_NAME = "Lisbon trip notes";
const NOTE_TEXT = "Pack the blue raincoat; the ferry leaves at nine.";
const SCREENSHOT_DIR = join(tmpdir(), "velto-story");

let browser: Browser;
let service: Service;
let dataDir: string;
let account: Account;
let token: string;
let context: BrowserContext;
let page: Page;

let apiPort: number;
let webPort: number;

beforeAll(async () => {
  dataDir = mkdtempSync(join(tmpdir(), "velto-chat-story-"));
  service = await startService(SERVICE_FLAGS, { dataDir });
  apiPort = Number(new URL(service.api).port);
  webPort = Number(new URL(service.web).port);
  browser = await launchChromiumForBuiltInterface(service);
  account = await createVerifiedAccount(service, newAccount("story"));
  token = await accessToken(service, account);
  await seedVaultNote(service, token, NOTE_NAME, NOTE_TEXT);
  context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
  page = await context.newPage();
});
// A chapter that fails leaves a picture of what the user saw then.
afterEach(async ({ task }) => {
  if (page) await keepFailedScreenshot(task, SCREENSHOT_DIR, "chromium-failed", (path) => page.screenshot({ path }));
});
afterAll(async () => {
  await context?.close();
  await browser?.close();
  await service?.stop();
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

const composerBox = () => page.getByRole("combobox", { name: "Message" });
const sendButton = () => page.getByRole("button", { name: "Send message", exact: true });
const stopButton = () => page.getByRole("button", { name: "Stop response", exact: true });
const transcript = () => page.getByRole("list", { name: "Messages" });
const rows = () => transcript().getByRole("listitem");
/** A transcript row holding `text` that is the user's (the agent's rows are marked). */
const userRow = (text: string) =>
  rows()
    .filter({ hasText: text })
    .filter({ hasNot: page.locator('[data-message-role="assistant"]') });
/** A user row of the live thread: earlier conversations drawn above it carry no actions. */
const liveUserRow = (text: string) => userRow(text).filter({ has: page.getByRole("button", { name: "Copy", exact: true }) });
const assistantRows = () => transcript().locator('[data-message-role="assistant"]');

/** Types and sends `text`; unless the service is away, waits until the agent's turn is under way. */
async function typeAndSend(text: string, { offline = false }: { offline?: boolean } = {}): Promise<void> {
  await composerBox().fill(text);
  await composerBox().press("Enter");
  if (!offline) await stopButton().waitFor({ timeout: 10_000 });
}

/** Waits until the turn that is running has ended (the main button is "Send message" again). */
async function turnEnded(timeout = 30_000): Promise<void> {
  await stopButton().waitFor({ state: "detached", timeout });
  await sendButton().waitFor({ timeout: 5_000 });
}

/** The agent's newest reply as the user can read it: a reply shortened to its summary is opened first. */
async function lastReply(): Promise<string> {
  const reply = assistantRows().last();
  const showFull = reply.getByRole("button", { name: "Show full" });
  if ((await showFull.count()) > 0) await showFull.click();
  return ((await reply.textContent()) ?? "").trim();
}

/** Everything the transcript shows after the newest user message saying `text`: that turn. */
const turnAfter = (text: string) =>
  page.evaluate((text) => {
    const items = [...document.querySelectorAll('[role="list"][aria-label="Messages"] > [role="listitem"]')];
    const isUser = (item: Element) => !item.querySelector('[data-message-role="assistant"]') && (item.textContent ?? "").includes(text);
    let from = -1;
    items.forEach((item, index) => {
      if (isUser(item)) from = index;
    });
    if (from < 0) throw new Error(`no user message says ${text}`);
    return items
      .slice(from + 1)
      .map((item) => item.textContent ?? "")
      .join("\n");
  }, text);

/**
 * Starts recording, in the page, every length the newest reply's text takes while it grows (a
 * reply that streams passes through many lengths, one that appears whole through one) and
 * every tool row drawn meanwhile, by its text (finished rows fold away once the reply
 * moves on, so they are caught while they are drawn).
 */
async function recordReplyGrowth(): Promise<void> {
  await page.evaluate(() => {
    const scope = window as unknown as { __replyLengths: number[]; __toolRows: string[]; __replyObserver?: MutationObserver };
    scope.__replyObserver?.disconnect();
    const before = document.querySelectorAll('[data-message-role="assistant"]').length;
    scope.__replyLengths = [];
    scope.__toolRows = [];
    const observer = new MutationObserver(() => {
      for (const row of document.querySelectorAll("[data-tool-status]")) {
        const seen = (row.textContent ?? "").trim();
        if (!scope.__toolRows.includes(seen)) scope.__toolRows.push(seen);
      }
      const replies = document.querySelectorAll('[data-message-role="assistant"]');
      if (replies.length <= before) return;
      const length = (replies[replies.length - 1].textContent ?? "").length;
      if (scope.__replyLengths.at(-1) !== length) scope.__replyLengths.push(length);
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
    scope.__replyObserver = observer;
  });
}

const replyGrowth = () => page.evaluate(() => (window as unknown as { __replyLengths: number[] }).__replyLengths);
const toolRowsSeen = () => page.evaluate(() => (window as unknown as { __toolRows: string[] }).__toolRows);

async function visible(locator: Locator, timeout = 15_000): Promise<void> {
  await locator.first().waitFor({ state: "visible", timeout });
}

describe("a new user's first conversation", () => {
  test("signs in through the sign-in screen and lands on the home screen's composer", async () => {
    await page.goto(`http://127.0.0.1:${BUILT_WEB_PORT}/`);
    await signInWithPassword(page, account.email, account.password);
    await expectSignedIn(page, account.name);
    await expect.poll(() => composerBox().getAttribute("placeholder"), { timeout: 20_000 }).toBe("Ask anything… @ to reference, / for commands.");
  });

  test("a question streams its answer in, with the tool the agent used shown as a row", async () => {
    await recordReplyGrowth();
    await typeAndSend("Search for Lisbon");
    await visible(userRow("Search for Lisbon"));
    await turnEnded();
    // The search showed as a running row while it ran (its text names the state for screen readers).
    expect((await toolRowsSeen()).some((row) => /^Searching your files for "[^"]+" \(running\)/.test(row))).toBe(true);

    expect(await turnAfter("Search for Lisbon")).toContain('Searched your files for "');
    const reply = await lastReply();
    expect(reply).toContain("I found 1 match for Lisbon");
    expect(reply).toContain(`${NOTE_NAME} (note)`);
    // Streamed: the reply grew through many lengths before it was whole.
    const growth = await replyGrowth();
    expect(growth.length).toBeGreaterThan(5);
    expect(growth.at(-1)).toBe(Math.max(...growth));
    expect(await composerBox().inputValue()).toBe("");
  });

  test("a file chosen through the add menu uploads, goes with the message and shows on it", async () => {
    await page.getByRole("button", { name: "Add", exact: true }).click();
    const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.getByRole("menuitem", { name: "Add photos & files" }).click()]);
    await chooser.setFiles({ name: "packing-list.txt", mimeType: "text/plain", buffer: Buffer.from("raincoat\nsandals\nferry tickets\n") });
    const attachments = page.getByRole("list", { name: "Attachments" }).first();
    await visible(attachments.locator('[data-phase="ready"]').filter({ hasText: "packing-list.txt" }), 20_000);

    await typeAndSend("Here is my packing list");
    const sent = userRow("Here is my packing list");
    await visible(sent);
    expect(await sent.getByRole("list", { name: "Attachments" }).textContent()).toContain("packing-list.txt");
    // The composer let go of the file once it went with the message.
    expect(await page.locator('[data-phase="ready"]').filter({ hasText: "packing-list.txt" }).count()).toBe(0);
    await turnEnded();

    const stored = (await storedThread(service, token, "home")).filter((message) => message.role === "user");
    expect(stored.at(-1)!.content).toMatch(/name=packing-list\.txt kind=file[\s\S]*\n\nHere is my packing list$/);
  });

  test("a saved note referenced with @ goes with the next message", async () => {
    await composerBox().click();
    await composerBox().pressSequentially("@Lisbon");
    const picker = page.getByRole("listbox", { name: "References" });
    const option = picker.getByRole("option", { name: new RegExp(NOTE_NAME) });
    await visible(option);
    await option.click();
    await visible(page.locator('[data-phase="ready"]').filter({ hasText: NOTE_NAME }));
    // Picking took "@Lisbon" out of the text.
    expect(await composerBox().inputValue()).toBe("");
    await composerBox().press("Escape");

    await typeAndSend("What do my trip notes say?");
    const sent = userRow("What do my trip notes say?");
    await visible(sent);
    expect(await sent.getByRole("list", { name: "Attachments" }).textContent()).toContain(NOTE_NAME);
    await turnEnded();
    const stored = (await storedThread(service, token, "home")).filter((message) => message.role === "user");
    expect(stored.at(-1)!.content).toMatch(new RegExp(`name=${NOTE_NAME} kind=note[\\s\\S]*\\n\\nWhat do my trip notes say\\?$`));
  });

  test("the agent asks before sending an email, and Allow lets it send", async () => {
    const mailsBefore = (await service.mailbox(account.email)).length;
    await typeAndSend("Email me the ferry time");
    const waiting = page.getByRole("region", { name: "Waiting for you" });
    await visible(waiting.getByRole("heading", { name: "Sending email" }));
    await visible(waiting.getByRole("button", { name: "Decline" }));
    // Nothing leaves before the answer.
    expect((await service.mailbox(account.email)).length).toBe(mailsBefore);
    await waiting.getByRole("button", { name: "Allow" }).click();

    await turnEnded();
    expect(await waiting.count()).toBe(0);
    expect(await turnAfter("Email me the ferry time")).toContain("Sent email");
    expect(await lastReply()).toContain("Sent. Look for");
    const mails = await waitFor("the email to arrive", async () => {
      const all = await service.mailbox(account.email);
      return all.length > mailsBefore ? all : undefined;
    });
    expect(mails).toHaveLength(mailsBefore + 1);
  });

  test("a message sent while a reply streams is queued, then steers the reply", async () => {
    // Watch the queue above the composer: a steer can be taken within one step of the turn.
    await page.evaluate(() => {
      const scope = window as unknown as { __queued: string[] };
      scope.__queued = [];
      new MutationObserver(() => {
        for (const item of document.querySelectorAll('[aria-label="Queued messages"] li')) {
          const text = (item.textContent ?? "").trim();
          if (!scope.__queued.includes(text)) scope.__queued.push(text);
        }
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    await typeAndSend("Tell me about the weather in Lisbon");
    await typeAndSend("Also mention the beaches");

    await visible(userRow("Also mention the beaches"));
    await turnEnded();
    expect(await page.evaluate(() => (window as unknown as { __queued: string[] }).__queued)).toContain("Also mention the beaches");
    expect(await page.getByRole("list", { name: "Queued messages" }).count()).toBe(0);
    expect(await lastReply()).toContain("Got it: Also mention the beaches. I have taken that into account.");

    const stored = await storedThread(service, token, "home");
    expect(userCopies(stored, "Also mention the beaches")).toBe(1);
    expect(userCopies(stored, "Tell me about the weather in Lisbon")).toBe(1);
  });

  test("Stop response ends the reply where it stands", async () => {
    await recordReplyGrowth();
    await typeAndSend("Write a long story about the sea");
    await waitFor("the reply to start streaming", async () => (await replyGrowth()).some((length) => length > 20), { timeoutMs: 15_000 });
    await stopButton().click();
    await turnEnded(10_000);

    // The whole reply would end by quoting the message back; a stopped one never gets there.
    const shown = await lastReply();
    expect(shown.length).toBeGreaterThan(0);
    expect(shown).not.toContain("You said:");
    const stored = await storedThread(service, token, "home");
    expect(stored.at(-1)!.role).toBe("assistant");
    expect(stored.at(-1)!.content).not.toContain("You said:");
  });

  test("Edit and resend replaces the message and everything after it", async () => {
    const original = userRow("Write a long story about the sea");
    await original.getByRole("button", { name: "Edit and resend" }).click();
    const editor = page.getByLabel("Edit your message");
    expect(await editor.inputValue()).toBe("Write a long story about the sea");
    await editor.fill("Write a short poem about the sea");
    await page.getByRole("button", { name: "Send", exact: true }).click();
    await stopButton().waitFor({ timeout: 10_000 });

    await visible(userRow("Write a short poem about the sea"));
    await turnEnded();
    expect(await userRow("Write a long story about the sea").count()).toBe(0);
    expect(await lastReply()).toContain('About "Write a short poem about the sea"');

    const stored = await storedThread(service, token, "home");
    expect(userCopies(stored, "Write a long story about the sea")).toBe(0);
    expect(userCopies(stored, "Write a short poem about the sea")).toBe(1);
    expect(stored.at(-1)!.role).toBe("assistant");
  });

  test("/fork from the command menu moves the talk to a copy, and home is where it was", async () => {
    await composerBox().fill("/fo");
    const menu = page.getByRole("listbox", { name: "Commands" });
    await visible(menu.getByRole("option", { name: /\/fork/ }));
    await composerBox().press("Enter");
    expect(await composerBox().inputValue()).toBe("");
    const fork = await waitFor("the forked thread", async () => (await storedThreadIds(service, token)).find((id) => id !== "home"), {
      timeoutMs: 15_000,
    });

    // The copy shows the conversation so far, and talk goes on there.
    await visible(userRow("Write a short poem about the sea"));
    await typeAndSend("In the fork: what should I pack?");
    await visible(userRow("In the fork: what should I pack?"));
    await turnEnded();
    expect(userCopies(await storedThread(service, token, fork), "In the fork: what should I pack?")).toBe(1);

    // Back to the standing conversation: leave the home screen and come back.
    await page.getByRole("navigation", { name: "Main" }).getByRole("link", { name: "Settings" }).or(
      page.getByRole("navigation", { name: "Main" }).getByRole("button", { name: "Settings" }),
    ).first().click();
    await composerBox().waitFor({ state: "detached", timeout: 10_000 });
    await page.getByRole("navigation", { name: "Main" }).getByRole("link", { name: "Velto" }).or(
      page.getByRole("navigation", { name: "Main" }).getByRole("button", { name: "Velto" }),
    ).first().click();
    await visible(liveUserRow("Write a short poem about the sea"));
    // The fork may show above as an earlier conversation, read-only; home's own messages do not include it.
    await expect.poll(() => liveUserRow("In the fork: what should I pack?").count(), { timeout: 5_000 }).toBe(0);
    expect(userCopies(await storedThread(service, token, "home"), "In the fork: what should I pack?")).toBe(0);
  });

  test("with the service down a message shows at once as not sent, and arrives exactly once when it is back", async () => {
    await expect.poll(() => composerBox().getAttribute("placeholder"), { timeout: 15_000 }).toBe("Ask anything… @ to reference, / for commands.");
    await service.stop();
    await visible(page.getByText(/Can't reach Velto right now|The connection to Velto dropped/), 20_000);

    const text = `Written while Velto was away ${Date.now()}`;
    await typeAndSend(text, { offline: true });
    const pending = userRow(text);
    await visible(pending, 2_000);
    await visible(pending.getByRole("img", { name: "Not sent yet" }), 2_000);
    expect(await pending.getByRole("button", { name: "Don't send" }).count()).toBe(1);

    service = await startService(SERVICE_FLAGS, { port: apiPort, webPort, dataDir });
    // Nobody presses anything: the connection comes back and the message goes out.
    await expect.poll(() => pending.getByRole("img", { name: "Not sent yet" }).count(), { timeout: 45_000 }).toBe(0);
    await visible(pending.getByRole("button", { name: "Edit and resend" }), 30_000);
    expect(await lastReply()).toContain("Written while Velto was away");
    expect(userCopies(await storedThread(service, token, "home"), text)).toBe(1);

    mkdirSync(SCREENSHOT_DIR, { recursive: true });
    const path = join(SCREENSHOT_DIR, "chromium-story.png");
    await page.screenshot({ path });
    console.log(`chat story screenshot (Chromium): ${path}`);
  });
});
