// Conversation sessions through the real provider in Chromium against the real service:
// switching between threads (a cached one shows at once, the thread already shown opens no
// socket), forking, compacting, cutting a thread at its first message, reading threads from
// their offline copies while the service is down, and an incognito chat that starts over.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { AgentChatValue } from "../../../web/chat/agentChatContext";
import { createVerifiedAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { waitFor } from "../support/wait";
import { openChatPage, startChatHarness, type ChatPage, type Harness } from "./chat-harness";

const SERVICE_FLAGS = ["--agent-pacing-ms", "5"];
const INCOGNITO_RESTARTED =
  "The connection dropped, so this incognito chat started over. Incognito chats aren't saved, so the earlier messages are gone.";

let browser: Browser;
let harness: Harness;
let service: Service;
let dataDir: string;
let account: Account;

beforeAll(async () => {
  dataDir = mkdtempSync(join(tmpdir(), "velto-chat-sessions-"));
  [browser, harness, service] = await Promise.all([launchChromium(), startChatHarness(), startService(SERVICE_FLAGS, { dataDir })]);
  account = await createVerifiedAccount(service);
});
afterAll(async () => {
  await browser?.close();
  await harness?.close();
  await service?.stop();
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
});

type Session = AgentChatValue["session"];
interface ChatWindow {
  __chat: AgentChatValue;
}

/** What the hook shows now (messages reduced to role and text). */
async function session(chat: ChatPage) {
  return chat.page.evaluate(async () => {
    // Let React render what the last action changed before reading the hook's value.
    await new Promise((resolve) => setTimeout(resolve, 0));
    const { session, connection } = (window as unknown as ChatWindow).__chat;
    return {
      activeSessionId: session.activeSessionId,
      incognito: session.incognito,
      switching: session.switching,
      switchError: session.switchError,
      compacting: session.compacting,
      messages: session.messages.map((message) => ({ id: message.id, role: message.role, content: message.content })),
      status: connection.status,
      error: connection.error,
    };
  });
}

/** Calls an action of the hook in the page and hands back its result. */
async function act<K extends keyof AgentChatValue["actions"]>(chat: ChatPage, name: K, ...args: Parameters<AgentChatValue["actions"][K]>) {
  return chat.page.evaluate(
    ([name, args]) => (window as unknown as ChatWindow).__chat.actions[name as K](...(args as [never, never])) as unknown,
    [name, args] as const,
  );
}

async function connectedTo(chat: ChatPage, thread: string | null): Promise<void> {
  let seen = "";
  await waitFor(
    `the chat to be connected to ${thread ?? "an incognito thread"}`,
    async () => {
      const now = await session(chat);
      seen = JSON.stringify({ ...now, messages: now.messages.length });
      return now.status === "connected" && (thread === null ? now.incognito : now.activeSessionId === thread) && !now.switching;
    },
    { timeoutMs: 20_000, lastSeen: () => seen },
  );
}

/** Sends `text` and waits until its turn is answered and the chat is idle again. */
async function turn(chat: ChatPage, text: string): Promise<void> {
  const from = (await chat.events()).length;
  await chat.send(text);
  await chat.waitForEvent("onTurnComplete", () => true, from, 30_000);
  await waitFor("the chat to be idle", async () => (await chat.status()) === "connected", { timeoutMs: 10_000 });
}

const texts = (messages: { content: string }[]) => messages.map((message) => message.content);
const userTexts = (messages: { role: string; content: string }[]) => messages.filter((m) => m.role === "user").map((m) => m.content);

describe("threads", () => {
  let chat: ChatPage;
  let fork: string;

  beforeAll(async () => {
    chat = await openChatPage(browser, harness, service.api, account);
    await connectedTo(chat, "home");
  });
  afterAll(async () => {
    await chat?.close();
  });

  test("forking copies the thread and switches to the copy", async () => {
    await turn(chat, "Home thread: tell me about the weather");
    const home = await session(chat);
    expect(userTexts(home.messages)).toEqual(["Home thread: tell me about the weather"]);

    const socketsBefore = chat.sockets().length;
    expect(await act(chat, "forkThread")).toBe(true);
    const forked = await session(chat);
    fork = forked.activeSessionId!;
    expect(fork).not.toBe("home");
    expect(texts(forked.messages)).toEqual(texts(home.messages));
    await connectedTo(chat, fork);
    expect(chat.sockets().length).toBe(socketsBefore + 1);

    await turn(chat, "Fork thread: and tomorrow?");
    expect(userTexts(await chat.storedMessages(fork))).toEqual(["Home thread: tell me about the weather", "Fork thread: and tomorrow?"]);
    expect(userTexts(await chat.storedMessages("home"))).toEqual(["Home thread: tell me about the weather"]);
  });

  test("switching back shows the cached thread at once, before its history is read", async () => {
    const home = await chat.storedMessages("home");
    // Hold the history read of home for a while: what shows meanwhile can only be the cache.
    let released = false;
    await chat.page.route("**/api/agent/api/sessions/home/messages*", async (route) => {
      await new Promise((resolve) => setTimeout(resolve, 3_000));
      released = true;
      await route.continue();
    });
    try {
      void chat.page.evaluate(() => void (window as unknown as ChatWindow).__chat.actions.switchSession("home"));
      await waitFor(
        "the home thread from the cache",
        async () => {
          const now = await session(chat);
          return now.activeSessionId === "home" && !now.switching && texts(now.messages).join("\n") === texts(home).join("\n");
        },
        { timeoutMs: 2_000 },
      );
      expect(released).toBe(false);
      const cachedIds = (await session(chat)).messages.map((message) => message.id).join(",");
      await connectedTo(chat, "home");
      // The held read still lands: its history then replaces what the cache showed.
      await waitFor("the history read to replace the cached thread", async () => {
        const now = await session(chat);
        return released && now.messages.map((message) => message.id).join(",") !== cachedIds;
      });
      expect(texts((await session(chat)).messages)).toEqual(texts(home));
    } finally {
      await chat.page.unroute("**/api/agent/api/sessions/home/messages*");
    }
  });

  test("switching to the thread already shown opens no socket", async () => {
    const socketsBefore = chat.sockets().length;
    const before = await session(chat);
    await act(chat, "switchSession", "home");
    await new Promise((resolve) => setTimeout(resolve, 500));
    const after = await session(chat);
    expect(chat.sockets().length).toBe(socketsBefore);
    expect(after.status).toBe("connected");
    expect(after.messages).toEqual(before.messages);
  });

  test("compacting replaces the thread with the request and its summary", async () => {
    await act(chat, "switchSession", fork);
    await connectedTo(chat, fork);
    expect(await act(chat, "compactThread")).toBe(true);
    const compacted = await session(chat);
    expect(compacted.compacting).toBe(false);
    expect(compacted.messages.map((message) => message.role)).toEqual(["user", "assistant"]);
    expect(compacted.messages[0]!.content).toBe("Compact this conversation.");
    expect(compacted.messages[1]!.content.startsWith("Here is the conversation so far, compacted:")).toBe(true);
    expect(texts(await chat.storedMessages(fork))).toEqual(texts(compacted.messages));
  });

  test("cutting the thread at its first user message empties it, here and on the service", async () => {
    await turn(chat, "Fork thread: one more question");
    const before = await session(chat);
    expect(before.activeSessionId).toBe(fork);
    const first = before.messages.find((message) => message.role === "user")!;
    expect(await act(chat, "truncateThread", 0, first.id)).toBe(true);
    expect((await session(chat)).messages).toEqual([]);
    expect(await chat.storedMessages(fork)).toEqual([]);
  });
});

describe("offline copies", () => {
  test("with the service stopped, a reload shows home from its copy and a read thread opens from its copy", async () => {
    const chat = await openChatPage(browser, harness, service.api, account);
    try {
      await connectedTo(chat, "home");
      await turn(chat, "Offline check: tell me about the weather");
      expect(await act(chat, "forkThread")).toBe(true);
      const other = (await session(chat)).activeSessionId!;
      await connectedTo(chat, other);
      await act(chat, "switchSession", "home");
      await connectedTo(chat, "home");
      // Reading home again writes its newest copy.
      await act(chat, "loadSessionHistory", "home", false);
      const home = texts((await session(chat)).messages);
      const otherStored = texts(await chat.storedMessages(other));

      const api = new URL(service.api);
      const web = new URL(service.web);
      await service.stop();
      try {
        await chat.reload();
        await waitFor("home from its offline copy", async () => texts((await session(chat)).messages).join("\n") === home.join("\n"), {
          timeoutMs: 10_000,
        });
        await act(chat, "switchSession", other);
        const opened = await session(chat);
        expect(opened.activeSessionId).toBe(other);
        expect(opened.switchError).toBeNull();
        expect(texts(opened.messages)).toEqual(otherStored);
      } finally {
        service = await startService(SERVICE_FLAGS, { port: Number(api.port), webPort: Number(web.port), dataDir });
      }
    } finally {
      await chat.close();
    }
  });
});

describe("incognito", () => {
  test("a second incognito session_start empties the transcript and says the chat started over; the first does not", async () => {
    const chat = await openChatPage(browser, harness, service.api, account);
    try {
      await connectedTo(chat, "home");
      const from = (await chat.events()).length;
      await act(chat, "newIncognitoSession");
      await connectedTo(chat, null);
      const first = await session(chat);
      expect(first.error).toBeNull();
      expect(first.messages).toEqual([]);

      await turn(chat, "Incognito: tell me about the weather");
      expect((await session(chat)).messages.length).toBeGreaterThan(1);

      // A new socket for an incognito chat gets a new unsaved thread from the service.
      await act(chat, "reconnect");
      const starts = () =>
        chat.events().then((events) => events.slice(from).filter(([name, start]) => name === "onSession" && (start as Session["current"])?.incognito));
      await waitFor("the second incognito session_start", async () => (await starts()).length >= 2, { timeoutMs: 15_000 });
      const [one, two] = await starts();
      expect((one![1] as { sessionId: string }).sessionId).not.toBe((two![1] as { sessionId: string }).sessionId);
      const restarted = await session(chat);
      expect(restarted.messages).toEqual([]);
      expect(restarted.error).toBe(INCOGNITO_RESTARTED);
      expect(await chat.page.getByText(INCOGNITO_RESTARTED).count()).toBeGreaterThan(0);
    } finally {
      await chat.close();
    }
  });
});
