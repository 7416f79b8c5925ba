// The live chat through the real provider against the real service: a turn streamed back
// event by event, and a message typed while the service is down that survives a reload and
// arrives exactly once when the service is back.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, onTestFinished, test } from "vitest";
import { createVerifiedAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { waitFor } from "../support/wait";
import { openChatPage, startChatHarness, type ChatEvent, type Harness } from "./chat-harness";

let browser: Browser;
let harness: Harness;

beforeAll(async () => {
  [browser, harness] = await Promise.all([launchChromium(), startChatHarness()]);
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

const names = (events: ChatEvent[]) => events.map(([name]) => name);

describe("a turn through the provider", () => {
  let service: Service;
  let account: Account;
  beforeAll(async () => {
    service = await startService();
    account = await createVerifiedAccount(service);
  });
  afterAll(async () => {
    await service?.stop();
  });

  test("the message is acknowledged, the scripted turn streams back event by event, and ends with its usage", async () => {
    const chat = await openChatPage(browser, harness, service.api, account);
    await waitFor("the chat to connect", async () => (await chat.status()) === "connected", { timeoutMs: 15_000 });
    const from = (await chat.events()).length;
    const text = "Search for the trip notes";
    const id = await chat.send(text);
    expect(id).toMatch(/^msg-\d+-\d+$/);

    await chat.waitForEvent("onTurnComplete", () => true, from);
    await chat.waitForEvent("onStatus", ([, status]) => status === "connected", from + 1);
    const turn = (await chat.events()).slice(from);
    const order = names(turn);

    expect(turn).toContainEqual(["onReceived", id]);
    for (const name of ["onReasoningDelta", "onToolCall", "onToolResult", "onMessageStart", "onDelta", "onFollowups", "onTurnMeta"]) {
      expect(order, `${name} arrives during the turn`).toContain(name);
    }
    expect(order.indexOf("onReceived")).toBeLessThan(order.indexOf("onMessageStart"));
    expect(order.indexOf("onToolCall")).toBeLessThan(order.indexOf("onToolResult"));
    expect(order.lastIndexOf("onDelta")).toBeLessThan(order.indexOf("onTurnComplete"));
    expect(order.indexOf("onTurnComplete")).toBeLessThan(order.indexOf("onTurnMeta"));
    expect(order.filter((name) => name === "onDelta").length).toBeGreaterThan(1);
    expect(turn.filter(([name]) => name === "onStatus").map(([, status]) => status)).toEqual(
      expect.arrayContaining(["thinking", "streaming", "connected"]),
    );

    const [, meta] = turn.find(([name]) => name === "onTurnMeta")!;
    expect(meta).toMatchObject({ model: expect.any(String), elapsedMs: expect.any(Number) });
    expect((meta as { elapsedMs: number }).elapsedMs).toBeGreaterThan(0);

    // The text streamed for the last reply is the reply the service stored.
    const lastStart = order.lastIndexOf("onMessageStart");
    const streamed = turn.slice(lastStart).filter(([name]) => name === "onDelta").map(([, content]) => content).join("");
    const stored = await chat.storedMessages();
    expect(stored.filter((message) => message.role === "user").map((message) => message.content)).toEqual([text]);
    expect(stored.filter((message) => message.role === "assistant").map((message) => message.content)).toContain(streamed);
    expect(await chat.pendingTexts()).toEqual([]);
    await chat.close();
  });

  test("an approval the agent waits for is one request after a reconnect, though the service asks for it again on the new socket", async () => {
    const chat = await openChatPage(browser, harness, service.api, account);
    onTestFinished(() => chat.close());
    await waitFor("the chat to connect", async () => (await chat.status()) === "connected", { timeoutMs: 15_000 });

    const from = (await chat.events()).length;
    await chat.send("Please email me the packing list for Friday");
    await chat.waitForEvent("onApprovalRequest", () => true, from);
    const [asked] = await chat.approvals();
    expect(await chat.approvals()).toEqual([asked]);

    const again = (await chat.events()).length;
    await chat.act("reconnect");
    await chat.waitForEvent("onApprovalRequest", () => true, again);
    expect(await chat.approvals()).toEqual([asked]);

    // Answered once, it is gone and the turn ends.
    const answered = (await chat.events()).length;
    await chat.answerApproval(asked, false);
    await chat.waitForEvent("onTurnComplete", () => true, answered);
    expect(await chat.approvals()).toEqual([]);
  });
});

describe("a message typed while the service is down", () => {
  let service: Service;
  let dataDir: string;
  let account: Account;
  beforeAll(async () => {
    dataDir = mkdtempSync(join(tmpdir(), "velto-chat-offline-"));
    service = await startService([], { dataDir });
    account = await createVerifiedAccount(service);
  });
  afterAll(async () => {
    await service?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  });

  test("shows at once as pending, survives a reload, and is delivered exactly once when the service is back", async () => {
    const chat = await openChatPage(browser, harness, service.api, account);
    await waitFor("the chat to connect", async () => (await chat.status()) === "connected", { timeoutMs: 15_000 });

    const api = new URL(service.api);
    const web = new URL(service.web);
    await service.stop();
    await waitFor("the chat to notice the service is gone", async () => (await chat.status()) === "error", { timeoutMs: 15_000 });

    const text = `Written while Velto was away ${Date.now()}`;
    await chat.send(text);
    expect(await chat.pendingTexts()).toEqual([text]);

    await chat.reload();
    await waitFor("the pending message after the reload", async () => (await chat.pendingTexts()).includes(text), { timeoutMs: 10_000 });
    expect(await chat.pendingTexts()).toEqual([text]);

    service = await startService([], { port: Number(api.port), webPort: Number(web.port), dataDir });
    let lastEvents: ChatEvent[] = [];
    const watch = setInterval(() => void chat.events().then((events) => (lastEvents = events.slice(-12)), () => undefined), 500);
    onTestFinished(() => clearInterval(watch));
    // Nobody presses anything: the back-off brings the socket back and the outbox drains.
    await waitFor("the outbox to drain", async () => (await chat.pendingTexts()).length === 0, {
      timeoutMs: 45_000,
      lastSeen: () => JSON.stringify(lastEvents),
    });
    await chat.waitForEvent("onTurnComplete", () => true, 0, 30_000);

    expect((await chat.storedUserMessages()).filter((content) => content === text)).toHaveLength(1);
    // Once the service has it, it stays on screen as sent, with the reply under it.
    const shown = await chat.shownMessages();
    expect(shown[0]).toEqual({ role: "user", content: text, pending: false });
    expect(shown.slice(1).some((message) => message.role === "assistant")).toBe(true);
    await chat.close();
  });
});
