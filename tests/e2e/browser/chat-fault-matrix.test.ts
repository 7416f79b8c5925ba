// The chat under faults, through the real provider in Chromium against the real service: for
// each fault a few messages go out, the fault strikes while the first is under way, the client
// recovers on its own, and the stored thread must hold every message exactly once. The figures
// of every run are printed as a table at the end.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { waitFor } from "../support/wait";
import { clearSocketFaults, deliveryCounts, endSocketRefusals, injectSocketFault, openChatPage, startChatHarness, type ChatPage, type Harness } from "./chat-harness";

// Short pauses between streamed events keep each turn quick; the number of events, and so the
// boundaries the drops aim at, does not depend on it.
const SERVICE_FLAGS = ["--agent-pacing-ms", "5"];
const MESSAGES_PER_RUN = 3;
const RECOVERY_MS = 45_000;

interface Figures {
  fault: string;
  sent: number;
  stored: number;
  lost: number;
  duplicated: number;
  recoveredMs: number;
}

let browser: Browser;
let harness: Harness;
let service: Service;
let dataDir: string;
const figures: Figures[] = [];

beforeAll(async () => {
  dataDir = mkdtempSync(join(tmpdir(), "velto-chat-faults-"));
  [browser, harness, service] = await Promise.all([launchChromium(), startChatHarness(), startService(SERVICE_FLAGS, { dataDir })]);
});

afterAll(async () => {
  await browser?.close();
  await harness?.close();
  await service?.stop();
  if (dataDir) rmSync(dataDir, { recursive: true, force: true });
  if (figures.length > 0) console.log(figuresTable(figures));
});

// A case that failed half-way may leave faults planned; its retry, and the cases after it, must
// start without them. The service may be down when a restart case failed, so its absence is
// no error here.
afterEach(async () => {
  await Promise.all([clearSocketFaults(service.api), service.clearFaults()]).catch(() => undefined);
});

function figuresTable(rows: Figures[]): string {
  const header = ["fault", "sent", "stored", "lost", "duplicated", "recovered in"];
  const cells = rows.map((row) => [row.fault, row.sent, row.stored, row.lost, row.duplicated, `${(row.recoveredMs / 1000).toFixed(1)} s`].map(String));
  const widths = header.map((title, column) => Math.max(title.length, ...cells.map((cell) => cell[column].length)));
  const line = (cell: string[]) => cell.map((text, column) => text.padEnd(widths[column])).join(" | ");
  return ["Chat fault matrix", line(header), widths.map((width) => "-".repeat(width)).join("-|-"), ...cells.map(line)].join("\n");
}

let runSerial = 0;
/**
 * Texts of one run. They have the same length in every run and ask for the plain scripted reply
 * (no tool words), so every turn streams the same number of events.
 */
function runTexts(): string[] {
  runSerial += 1;
  const run = String(runSerial).padStart(3, "0");
  return Array.from({ length: MESSAGES_PER_RUN }, (_, index) => `Matrix run ${run} message ${index + 1}: tell me about the weather`);
}

async function waitConnected(chat: ChatPage, timeoutMs = 15_000): Promise<void> {
  await waitFor("the chat to connect", async () => (await chat.status()) === "connected", { timeoutMs });
}

/** The user's Reconnect: the current socket is closed and a new one opened. */
async function reconnect(chat: ChatPage): Promise<void> {
  await chat.page.evaluate(() => (window as unknown as { __chat: { actions: { reconnect(): void } } }).__chat.actions.reconnect());
}

/** The frame that ends a socket's handshake: the service is ready for messages. */
const READY_FRAME = '{"status":"ready","type":"status"}';

/**
 * Opens a fresh socket and waits until its handshake has been seen on the wire; resolves to the
 * number of handshake frames. The page hears of the socket through its own events and the
 * frames come through the browser's protocol, so one may be ahead of the other: only the frames
 * themselves tell when the handshake is over.
 */
async function freshSocket(chat: ChatPage): Promise<number> {
  const from = (await chat.events()).length;
  const socketsBefore = chat.sockets().length;
  await reconnect(chat);
  await chat.waitForEvent("onConnected", () => true, from, 15_000);
  await waitConnected(chat);
  return waitFor(
    "the handshake of the fresh socket",
    () => {
      const socket = chat.sockets().slice(socketsBefore).at(-1);
      const ready = socket ? socket.received.indexOf(READY_FRAME) : -1;
      return ready >= 0 ? ready + 1 : undefined;
    },
    { timeoutMs: 10_000, intervalMs: 20, lastSeen: () => JSON.stringify(chat.sockets().slice(socketsBefore).map((socket) => socket.received)) },
  );
}

interface Run {
  fault: string;
  /** Runs before the first message is sent. */
  before?(chat: ChatPage): Promise<void>;
  /**
   * Runs once the first message was sent; returns when the fault has struck, or false when the
   * messages were all answered before it could (nothing is counted then).
   */
  strike(chat: ChatPage, from: number): Promise<void | false>;
  /** The other messages go out while the first turn runs (as steers), before the fault strikes. */
  steerRest?: boolean;
  /** What the page's clock needs while it recovers (a fake clock is moved on here). */
  nudge?(chat: ChatPage): Promise<void>;
  /** Runs after the remaining messages were sent, before waiting for the recovery. */
  afterSending?(chat: ChatPage): Promise<void>;
}

/**
 * Sends the run's first message, lets the fault strike, sends the rest (possibly while the
 * socket is down), then waits until the client is back, idle and has nothing left to deliver,
 * and counts the run's messages in the stored thread.
 */
async function runFault(chat: ChatPage, run: Run): Promise<Figures | null> {
  const texts = runTexts();
  const from = (await chat.events()).length;
  const started = Date.now();
  await run.before?.(chat);
  await chat.send(texts[0]);
  if (run.steerRest) {
    await chat.waitForEvent("onStatus", ([, status]) => status === "thinking", from);
    for (const text of texts.slice(1)) await chat.send(text);
  }
  if ((await run.strike(chat, from)) === false) {
    // Nothing to count, but the steers may still have a turn to come: it must not stream into
    // the next run's socket.
    await waitSettled(chat, `the unstruck run of "${run.fault}" to end`);
    return null;
  }
  if (!run.steerRest) for (const text of texts.slice(1)) await chat.send(text);
  await run.afterSending?.(chat);
  const settledAt = await waitSettled(chat, `the chat to recover from "${run.fault}"`, run.nudge);
  const recoveredMs = settledAt - started;
  const stored = (await chat.storedUserMessages()).filter((content) => texts.includes(content));
  const row = { fault: run.fault, sent: texts.length, stored: stored.length, ...deliveryCounts(texts, stored), recoveredMs };
  figures.push(row);
  return row;
}

/** How long the page must hear nothing more before a run counts as over. */
const QUIET_MS = 400;

/**
 * Waits until the client is back, idle, has nothing left to deliver, the newest stored message is
 * a finished reply and no event has arrived for a moment: a steer answered by a turn of its own
 * starts that turn only after the previous reply was stored. Resolves to when the last event came.
 */
async function waitSettled(chat: ChatPage, what: string, nudge?: (chat: ChatPage) => Promise<void>): Promise<number> {
  let seen = "";
  let quiet = { events: -1, since: 0 };
  await waitFor(
    what,
    async () => {
      await nudge?.(chat);
      const [pending, status, events] = [await chat.pendingTexts(), await chat.status(), await chat.events()];
      seen = `status ${status}, pending ${JSON.stringify(pending)}, events ${JSON.stringify(events.slice(-12)).slice(0, 1_500)}`;
      if (events.length !== quiet.events) quiet = { events: events.length, since: Date.now() };
      if (pending.length > 0 || status !== "connected") return false;
      if (!(await threadAnswered(chat))) {
        seen += `, newest stored ${JSON.stringify((await chat.storedMessages()).slice(-3)).slice(0, 800)}`;
        return false;
      }
      return Date.now() - quiet.since >= QUIET_MS;
    },
    { timeoutMs: RECOVERY_MS, intervalMs: 200, lastSeen: () => seen },
  );
  return quiet.since;
}

/**
 * With steers the run streams fewer events than a plain turn: the drop may come after the last
 * of them. Resolves to the close code, or to false once every steer was answered without one.
 */
async function socketClosesBeforeTheEnd(chat: ChatPage, from: number): Promise<number | false> {
  const outcome = await waitFor(
    "the drop or the end of the run",
    async () => {
      const run = (await chat.events()).slice(from);
      const closed = run.find(([name]) => name === "onClosed");
      if (closed) return closed[1] as number;
      const lastSteer = run.map(([name]) => name).lastIndexOf("onSteered");
      const steers = run.filter(([name]) => name === "onSteered").length;
      const ended = run.slice(lastSteer).some(([name]) => name === "onTurnComplete") && (await chat.status()) === "connected";
      return steers === MESSAGES_PER_RUN - 1 && ended ? "ended" : undefined;
    },
    { timeoutMs: 20_000 },
  );
  return outcome === "ended" ? false : outcome;
}

/**
 * Whether the service has finished answering: the newest stored message is a finished reply.
 * Turns go on after a drop with nobody watching, so the client being idle is not enough, and a
 * run that ends early would leak its last events into the next run's socket.
 */
async function threadAnswered(chat: ChatPage): Promise<boolean> {
  const newest = (await chat.storedMessages()).at(-1) as { role: string; at?: number } | undefined;
  return newest?.role === "assistant" && typeof newest.at === "number";
}

/** Waits for the page to see the current socket close (the planned close or the drop). */
async function socketCloses(chat: ChatPage, from: number): Promise<number> {
  const [, code] = await chat.waitForEvent("onClosed", () => true, from, 20_000);
  return code as number;
}

describe("drops at every event boundary of a turn", () => {
  let account: Account;
  let chat: ChatPage;
  /** Events a fresh socket sends before its first message: the handshake. */
  let handshakeEvents = 0;
  /** Events of one scripted turn, from its acknowledgement to its "done". */
  let turnEvents = 0;

  beforeAll(async () => {
    account = await createVerifiedAccount(service);
    chat = await openChatPage(browser, harness, service.api, account);
    await waitConnected(chat);
  });
  afterAll(async () => {
    await chat?.close();
  });

  test("a clean run stores every message once and tells how many events a turn has", async () => {
    handshakeEvents = await freshSocket(chat);
    const socket = chat.sockets().at(-1)!;
    // The first turn runs alone (the others would join it as steers), so its events are the
    // events of one plain turn.
    const row = await runFault(chat, {
      fault: "none",
      strike: async (page, from) => void (await page.waitForEvent("onTurnComplete", () => true, from)),
    });
    expect(row).toMatchObject({ lost: 0, duplicated: 0, stored: MESSAGES_PER_RUN });

    // The first turn's events on the wire: from the handshake up to its first "done".
    const turn = socket.received.slice(handshakeEvents);
    const done = turn.findIndex((frame) => (JSON.parse(frame) as { type?: string }).type === "done");
    expect(done, `a "done" among ${turn.slice(0, 40).join(" ")}`).toBeGreaterThan(0);
    turnEvents = done + 1;
    expect(handshakeEvents).toBeGreaterThanOrEqual(2);
    expect(turnEvents).toBeGreaterThan(5);
  });

  test.each([
    ["the other messages typed after the drop", false],
    ["the other messages sent as steers before it", true],
  ])("dropped after each event of the turn, %s: nothing is lost or duplicated", async (_name, steerRest) => {
    expect(turnEvents, "the clean run measured the turn").toBeGreaterThan(0);
    const failures: Figures[] = [];
    let struck = 0;
    for (let boundary = 1; boundary <= turnEvents; boundary++) {
      const socketsBefore = chat.sockets().length;
      await injectSocketFault(service.api, { close: 1006, after_events: handshakeEvents + boundary });
      await freshSocket(chat);
      const opened = chat.sockets().slice(socketsBefore);
      expect(opened.length, "sockets opened for the run").toBe(1);
      expect(opened[0].received.length, `handshake of the run's socket: ${opened[0].received.join(" ")}`).toBe(handshakeEvents);
      const row = await runFault(chat, {
        fault: `drop after event ${boundary}/${turnEvents}${steerRest ? ", steers waiting" : ""}`,
        steerRest,
        strike: async (page, from) => {
          const code = steerRest ? await socketClosesBeforeTheEnd(page, from) : await socketCloses(page, from);
          if (code === false) return false;
          expect(code).toBe(1006);
        },
      });
      // The steered runs are shorter than a plain turn; later boundaries are past their end.
      if (row === null) break;
      struck += 1;
      if (row.lost !== 0 || row.duplicated !== 0) failures.push(row);
    }
    expect(failures).toEqual([]);
    expect(struck, "drops that struck during a run").toBeGreaterThanOrEqual(steerRest ? 5 : turnEvents);
  }, 240_000);
  test.each(Array.from({ length: MESSAGES_PER_RUN }, (_, index) => [index + 1]))(
    "messages typed while refused, dropped after %i event(s) while the outbox drains: the unanswered ones go again, once",
    async (events) => {
      let drainingSocket = -1;
      const row = await runFault(chat, {
        fault: `drop after ${events} event(s) while draining`,
        before: async (page) => {
          const from = (await page.events()).length;
          await injectSocketFault(service.api, { refuse: 1000 });
          await reconnect(page);
          await socketCloses(page, from);
        },
        strike: async () => undefined,
        // All of the run is in the outbox; the socket that takes it drops `events` events after
        // its handshake, with the messages behind the first sent and not yet acknowledged. The
        // drop is planned while upgrades are still refused, so it lands on the first socket let
        // through: the client's own next attempt, which nothing here replaces. (A reconnect of
        // ours after the refusals end could replace a back-off socket that had already taken
        // the drop.) The reconnect while still refused only brings that attempt within a second.
        afterSending: async (page) => {
          expect(await page.pendingTexts()).toHaveLength(MESSAGES_PER_RUN);
          await injectSocketFault(service.api, { close: 1006, after_events: handshakeEvents + events });
          drainingSocket = page.sockets().length;
          const from = (await page.events()).length;
          await reconnect(page);
          await socketCloses(page, from);
          await endSocketRefusals(service.api);
        },
      });
      // Refused attempts never get as far as an acknowledgement.
      const opened = chat.sockets().slice(drainingSocket);
      const drained = opened.find((socket) => socket.received.some((frame) => frame.includes('"received"')));
      const seen = opened.map((socket, index) => `socket ${index}${socket.closed ? " (closed)" : ""}: ${socket.received.join(" ")}`).join("\n");
      expect(drained, `a socket on which a message was acknowledged among\n${seen}`).toBeDefined();
      expect(drained!.closed, `the drop struck the socket that drained the outbox:\n${seen}`).toBe(true);
      expect(drained!.received).toHaveLength(handshakeEvents + events);
      expect(drained!.received.slice(handshakeEvents)[0]).toContain('"received"');
      expect(row).toMatchObject({ lost: 0, duplicated: 0 });
    },
  );
});

describe("sockets refused, closed or short of a token", () => {
  let account: Account;
  beforeAll(async () => {
    account = await createVerifiedAccount(service);
  });

  test("refused before the handshake three times: a fresh token is asked for, and everything arrives once", async () => {
    const chat = await openChatPage(browser, harness, service.api, account);
    await waitConnected(chat);
    const tokenCalls: string[] = [];
    chat.page.on("request", (request) => {
      if (request.url().includes("/api/auth/vault-token")) tokenCalls.push(request.url());
    });
    await injectSocketFault(service.api, { refuse: 3 });
    const row = await runFault(chat, {
      fault: "refused before the handshake x3",
      strike: async (page, from) => {
        await reconnect(page);
        await socketCloses(page, from);
      },
    });
    expect(row).toMatchObject({ lost: 0, duplicated: 0 });
    expect(tokenCalls.length, "a refused socket makes the next connect ask for a fresh token").toBeGreaterThanOrEqual(1);
    await chat.close();
  });

  test("closed with 1013 three times in a row: the slower back-off is waited out, and everything arrives once", async () => {
    // The 1013 back-off is measured in tens of seconds; the page runs on a fake clock that this
    // test moves on whenever the client is waiting to reconnect.
    const chat = await openChatPage(browser, harness, service.api, account, { fakeClock: true });
    await waitConnected(chat);
    await injectSocketFault(service.api, { close: 1013, after_events: 0, times: 3 });
    const row = await runFault(chat, {
      fault: "closed 1013 x3 (fake clock)",
      strike: async (page, from) => {
        await reconnect(page);
        expect(await socketCloses(page, from)).toBe(1013);
      },
      nudge: async (page) => {
        if ((await page.status()) === "error") await page.page.clock.fastForward(20_000);
      },
    });
    const closes = (await chat.events()).filter(([name, code]) => name === "onClosed" && code === 1013).length;
    expect(closes).toBe(3);
    expect(row).toMatchObject({ lost: 0, duplicated: 0 });
    await chat.close();
  });

  test.each([["auth_unavailable" as const], ["drop" as const]])(
    "the token call fails (%s) while reconnecting: everything arrives once",
    async (kind) => {
      const chat = await openChatPage(browser, harness, service.api, account);
      await waitConnected(chat);
      const failedTokenCalls: string[] = [];
      chat.page.on("requestfailed", (request) => {
        if (request.url().includes("/api/auth/vault-token")) failedTokenCalls.push("failed");
      });
      chat.page.on("response", (response) => {
        if (response.url().includes("/api/auth/vault-token") && response.status() >= 400) failedTokenCalls.push(String(response.status()));
      });
      // A refusal makes the next connect ask for a fresh token, and that call fails. The browser
      // quietly retries a GET whose connection was dropped, so the fault outlasts one retry.
      await service.injectFault({ path: "/api/auth/vault-token", method: "GET", kind, times: 3 });
      await injectSocketFault(service.api, { refuse: 1 });
      try {
        const row = await runFault(chat, {
          fault: `token call fails (${kind})`,
          strike: async (page) => {
            await reconnect(page);
            await waitFor("the token call to fail", () => failedTokenCalls.length > 0, { timeoutMs: 15_000 });
            await service.clearFaults();
          },
        });
        expect(row).toMatchObject({ lost: 0, duplicated: 0 });
      } finally {
        await service.clearFaults();
        await chat.close();
      }
    },
  );
});

describe("the service or the window goes away", () => {
  let account: Account;
  beforeAll(async () => {
    account = await createVerifiedAccount(service);
  });

  test("the service restarts in the middle of a turn: everything arrives once", async () => {
    const chat = await openChatPage(browser, harness, service.api, account);
    await waitConnected(chat);
    const api = new URL(service.api);
    const web = new URL(service.web);
    const row = await runFault(chat, {
      fault: "service restarted mid-turn",
      strike: async (page, from) => {
        await page.waitForEvent("onDelta", () => true, from);
        await service.stop();
        await socketCloses(page, from);
      },
      // The rest was typed while the service was down; now it comes back on the same data.
      afterSending: async () => {
        service = await startService(SERVICE_FLAGS, { port: Number(api.port), webPort: Number(web.port), dataDir });
      },
    });
    expect(row).toMatchObject({ lost: 0, duplicated: 0 });
    await chat.close();
  });

  test("the page reloads with unsent messages: they stay pending and arrive once", async () => {
    const chat = await openChatPage(browser, harness, service.api, account);
    await waitConnected(chat);
    let typed: string[] = [];
    const row = await runFault(chat, {
      fault: "reload with unsent messages",
      strike: async (page, from) => {
        await injectSocketFault(service.api, { refuse: 1000 });
        await reconnect(page);
        await socketCloses(page, from);
      },
      afterSending: async (page) => {
        typed = await page.pendingTexts();
        await page.reload();
        await waitFor("the pending messages after the reload", async () => (await page.pendingTexts()).length === typed.length, {
          timeoutMs: 10_000,
        });
        expect(await page.pendingTexts()).toEqual(typed);
        await clearSocketFaults(service.api);
      },
    });
    expect(typed.length).toBeGreaterThanOrEqual(MESSAGES_PER_RUN - 1);
    expect(row).toMatchObject({ lost: 0, duplicated: 0 });
    await chat.close();
  });
});
