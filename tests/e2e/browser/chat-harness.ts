// The chat harness for Chromium: a small page (chat-harness/) that mounts the real
// AgentChatProvider, built once per test file with the service's real address injected at
// load time, and served over real HTTP from a loopback port. The page talks to the service
// directly (HTTP, and the chat WebSocket, which Playwright routing cannot redirect), so what
// is tested is exactly the provider against the real socket.
//
// `deliveryCounts` and the socket faults are what the fault matrix needs: send messages, break
// something, let the client recover, then count each message in the stored thread.
import type { Browser, BrowserContext, Page } from "playwright-core";
import type { Account } from "../support/account";
import { waitFor } from "../support/wait";
import { signedInHarnessContext, startPageHarness, type Harness } from "./pageHarness";

export type { Harness } from "./pageHarness";

/** Builds the harness page and serves it on a free loopback port. */
export function startChatHarness(): Promise<Harness> {
  return startPageHarness("tests/e2e/browser/chat-harness");
}

export type ChatEvent = [string, ...unknown[]];

/** What the harness page puts on its window (see chat-harness/main.tsx). */
interface HarnessWindow {
  __chatEvents: ChatEvent[];
  __chat?: {
    composer: { sendMessage(text: string): { id: string } | null };
    session: { messages: readonly ShownMessage[] };
    connection: { approvalRequests: readonly { id: string }[] };
    actions: { reconnect(): void; answerApproval(id: string, allow: boolean): void; carryOn(): void };
  };
}

/** A message as the transcript view lists it. */
export interface ShownMessage {
  role: string;
  content: string;
  pending?: boolean;
}

export interface ChatPage {
  context: BrowserContext;
  page: Page;
  /** Sends through the provider's sendMessage; resolves to the message id. */
  send(text: string): Promise<string>;
  events(): Promise<ChatEvent[]>;
  status(): Promise<string>;
  pendingTexts(): Promise<string[]>;
  /** What the transcript view lists: the transcript merged with the pending outbox. */
  shownMessages(): Promise<ShownMessage[]>;
  /** Ids of the approvals the panel waits on. */
  approvals(): Promise<string[]>;
  /** Runs one of the provider's actions, as a button of the chat would. */
  act(action: "reconnect" | "carryOn"): Promise<void>;
  answerApproval(id: string, allow: boolean): Promise<void>;
  /** Waits until an event named `name` (and accepted by `accept`) has arrived after `from`. */
  waitForEvent(name: string, accept?: (event: ChatEvent) => boolean, from?: number, timeoutMs?: number): Promise<ChatEvent>;
  /** The messages stored in the thread, as the service returns them. */
  storedMessages(thread?: string): Promise<{ role: string; content: string }[]>;
  storedUserMessages(thread?: string): Promise<string[]>;
  /** Every chat socket the page opened, oldest first, with the frames it received. */
  sockets(): SocketLog[];
  reload(): Promise<void>;
  close(): Promise<void>;
}

export interface SocketLog {
  received: string[];
  closed: boolean;
}

/** Opens the harness signed in as `account`, talking to the service at `api`. */
export async function openChatPage(
  browser: Browser,
  harness: Harness,
  api: string,
  account: Account,
  { fakeClock = false }: { fakeClock?: boolean } = {},
): Promise<ChatPage> {
  const context = await signedInHarnessContext(browser, harness, api, account);
  // With a fake clock the test moves the page's timers on itself (long back-offs in seconds).
  if (fakeClock) await context.clock.install();
  const page = await context.newPage();
  const sockets: SocketLog[] = [];
  page.on("websocket", (socket) => {
    const log: SocketLog = { received: [], closed: false };
    sockets.push(log);
    socket.on("framereceived", (frame) => log.received.push(String(frame.payload)));
    socket.on("close", () => (log.closed = true));
  });
  await page.goto(harness.origin + "/");

  const events = () => page.evaluate(() => (window as unknown as HarnessWindow).__chatEvents);
  const chatPage: ChatPage = {
    context,
    page,
    send: async (text) => {
      await page.waitForFunction(() => (window as unknown as HarnessWindow).__chat !== undefined);
      return page.evaluate((text) => (window as unknown as HarnessWindow).__chat!.composer.sendMessage(text)!.id, text);
    },
    events,
    status: () => page.getByTestId("status").innerText(),
    pendingTexts: () => page.getByTestId("pending").allInnerTexts(),
    shownMessages: () =>
      page.evaluate(() =>
        (window as unknown as HarnessWindow).__chat!.session.messages.map(({ role, content, pending }) => ({ role, content, pending: pending ?? false })),
      ),
    approvals: () => page.evaluate(() => (window as unknown as HarnessWindow).__chat!.connection.approvalRequests.map((request) => request.id)),
    act: (action) => page.evaluate((action) => (window as unknown as HarnessWindow).__chat!.actions[action](), action),
    answerApproval: (id, allow) => page.evaluate(([id, allow]) => (window as unknown as HarnessWindow).__chat!.actions.answerApproval(id, allow), [id, allow] as const),
    waitForEvent: async (name, accept = () => true, from = 0, timeoutMs = 20_000) => {
      let seen: ChatEvent[] = [];
      return waitFor(
        `the chat event ${name}`,
        async () => {
          seen = (await events()).slice(from);
          return seen.find((event) => event[0] === name && accept(event));
        },
        { timeoutMs, lastSeen: () => JSON.stringify(seen.slice(-15)).slice(0, 2_000) },
      );
    },
    storedMessages: async (thread = "home") => {
      const tokenReply = await context.request.get(`${api}/api/auth/vault-token`);
      const { token } = (await tokenReply.json()) as { token: string };
      const reply = await context.request.get(`${api}/api/agent/api/sessions/${encodeURIComponent(thread)}/messages?page=1&per_page=100`, {
        headers: { Authorization: `Bearer ${token}` },
      });
      if (!reply.ok()) throw new Error(`reading the thread answered ${reply.status()}: ${await reply.text()}`);
      const body = (await reply.json()) as { messages?: { role: string; content: string }[]; data?: { messages?: { role: string; content: string }[] } };
      return body.messages ?? body.data?.messages ?? [];
    },
    storedUserMessages: async (thread = "home") =>
      (await chatPage.storedMessages(thread)).filter((message) => message.role === "user").map((message) => message.content),
    sockets: () => sockets,
    reload: async () => {
      await page.reload();
    },
    close: () => context.close(),
  };
  return chatPage;
}

/** How many of `sent` the stored thread lacks, and how many extra copies it holds. */
export function deliveryCounts(sent: readonly string[], stored: readonly string[]): { lost: number; duplicated: number } {
  let lost = 0;
  let duplicated = 0;
  for (const text of new Set(sent)) {
    const copies = stored.filter((content) => content === text).length;
    if (copies === 0) lost += 1;
    else duplicated += copies - 1;
  }
  return { lost, duplicated };
}

/**
 * The service's --dev socket faults: `{ refuse: n }` refuses the next n upgrades with 401;
 * `{ close: code, after_events?: n, times?: t, reason? }` closes the next sockets with `code`
 * after n events.
 */
export async function injectSocketFault(
  api: string,
  fault: { refuse: number } | { close: number; after_events?: number; times?: number; reason?: string },
): Promise<void> {
  const reply = await fetch(`${api}/dev/agent/socket-faults`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(fault),
  });
  if (!reply.ok) throw new Error(`the socket fault was refused (${reply.status}): ${await reply.text()}`);
}

/** Ends the service's socket refusals; closes planned meanwhile land on the first socket let through. */
export async function endSocketRefusals(api: string): Promise<void> {
  const reply = await fetch(`${api}/dev/agent/socket-faults?only=refusals`, { method: "DELETE" });
  if (!reply.ok) throw new Error(`ending the socket refusals answered ${reply.status}: ${await reply.text()}`);
}

/** Clears the service's planned socket refusals and closes. */
export async function clearSocketFaults(api: string): Promise<void> {
  const reply = await fetch(`${api}/dev/agent/socket-faults`, { method: "DELETE" });
  if (!reply.ok) throw new Error(`clearing the socket faults answered ${reply.status}: ${await reply.text()}`);
}
