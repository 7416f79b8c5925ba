// @vitest-environment node
// Randomised runs of the whole chat core against a model of the service. Each run plays a
// seeded mix of typing, steering, sockets opening and dropping, frames and events crossing one
// at a time, turns running, reconnects, hidden windows, late events of abandoned sockets and
// reloads of the application, then lets everything settle and checks what the user relies on:
// every message reaches the service exactly once and is shown once, nothing acknowledged is
// sent again, and a socket the chat has left behind changes nothing. A failing run prints its
// seed and the operations it played; such seeds are kept below as named cases.
import { describe, expect, test } from "vitest";
import { ChatController } from "./chatController";
import { OfflineCopies, type OfflineCopy } from "./sessions/offlineCopies";
import { createSessionsApi } from "./sessions/sessionsApi";
import { mergedMessages } from "./sessions/transcriptStore";
import { ChatServiceModel, type SocketLink } from "./testing/chatServiceModel";
import { FakeClock } from "./testing/fakeClock";
import { FakeSocket } from "./testing/fakeSocket";
import { seededRandom, type SeededRandom } from "./testing/seededRandom";
import type { OutboxEntry } from "./types";

const PROFILE = "p1";
const MAX_TYPED = 8;
const SETTLE_STEPS = 3_000;

/** Lets every promise that can move do so (token reads, history reads, storage writes). */
async function flush(): Promise<void> {
  for (let round = 0; round < 2; round++) await new Promise<void>((resolve) => setImmediate(resolve));
}

/** One load of the application: its controller and the sockets it opened. */
interface AppWindow {
  controller: ChatController;
  links: SocketLink[];
  /** Ids this load saw acknowledged: it must never send them again. */
  acknowledged: Set<string>;
  hidden: boolean;
}

interface Typed {
  text: string;
  id: string;
  steered: boolean;
  /** Typed in the load shown now: only those are on screen (earlier ones are history). */
  window: AppWindow;
  /** The user took the queued steer back, so the service may or may not have it. */
  withdrawn: boolean;
}

type Operation =
  | "type"
  | "unqueue"
  | "accept"
  | "read"
  | "deliver"
  | "turn"
  | "drop"
  | "notice"
  | "lateClose"
  | "tick"
  | "reconnect"
  | "hide"
  | "show"
  | "reload";

type Weights = Partial<Record<Operation, number>>;

const DROPS: { code: number; withError: boolean }[] = [
  { code: 1006, withError: true },
  { code: 1000, withError: false },
  { code: 1011, withError: false },
  { code: 1013, withError: false },
  { code: 4429, withError: false },
];

class Run {
  readonly log: string[] = [];
  readonly clock = new FakeClock();
  readonly service = new ChatServiceModel();
  readonly typed: Typed[] = [];
  private readonly violations: string[] = [];
  private readonly storedOutbox = new Map<string, OutboxEntry[]>();
  private readonly offlineCopies = new Map<string, OfflineCopy[]>();
  private readonly sessionValues = new Map<string, string>();
  private readonly lateClosed = new Set<SocketLink>();
  private readonly owners = new Map<SocketLink, AppWindow>();
  window: AppWindow;

  constructor(readonly random: SeededRandom) {
    this.window = this.open();
  }

  private open(): AppWindow {
    const copies = this.offlineCopies;
    const outbox = this.storedOutbox;
    const session = this.sessionValues;
    const controller = new ChatController({
      createSocket: (url) => this.socketFor(app, url),
      getToken: async () => "tok.en.value",
      agentBaseUrl: () => "http://127.0.0.1:8686",
      timeZone: () => null,
      now: this.clock.now,
      random: this.random.next,
      timers: this.clock,
      warn: () => undefined,
      upload: async () => {
        throw new Error("no files in these runs");
      },
      sessionStorage: {
        getItem: (key) => session.get(key) ?? null,
        setItem: (key, value) => void session.set(key, value),
        removeItem: (key) => void session.delete(key),
      },
      outboxStorage: {
        load: async (profileId) => structuredClone(outbox.get(profileId) ?? []),
        save: async (profileId, entries) => void outbox.set(profileId, structuredClone([...entries])),
      },
      offlineCopies: new OfflineCopies({
        read: async (profileId) => structuredClone(copies.get(profileId) ?? []),
        write: async (profileId, stored) => void copies.set(profileId, structuredClone(stored)),
      }),
      sessionsApi: createSessionsApi(this.service.fetch),
    });
    const app: AppWindow = { controller, links: [], acknowledged: new Set(), hidden: false };
    controller.subscribe({ onReceived: (id) => void app.acknowledged.add(id) });
    void controller.setProfile(PROFILE);
    controller.setEnabled(true, 1);
    return app;
  }

  private socketFor(app: AppWindow, url: string): FakeSocket {
    const socket = new FakeSocket(url);
    const link = this.service.attach(socket);
    this.owners.set(link, app);
    app.links.push(link);
    const send = socket.send.bind(socket);
    socket.send = (data: string) => {
      const frame = JSON.parse(data) as { type: string; id?: string };
      if (frame.type === "message" && app.acknowledged.has(frame.id!)) {
        this.violations.push(`${frame.id} was sent on ${link.name} after it was acknowledged`);
      }
      send(data);
    };
    return socket;
  }

  /** A socket the current load has left behind (or one of an earlier load). */
  private isStale(link: SocketLink): boolean {
    const app = this.owners.get(link);
    return app !== this.window || link !== app.links[app.links.length - 1] || link.socket.closedByClient;
  }

  private snapshot() {
    const { controller, links } = this.window;
    return {
      connection: controller.manager.getState(),
      transcript: controller.transcript.getState(),
      steering: controller.steering.getEntries(),
      outbox: controller.outbox.getEntries().map((entry) => entry.id),
      sockets: links.length,
      reconnectPending: controller.manager.hasPendingReconnect(),
    };
  }

  /** Runs `step` on `link`; when the link is stale, checks that nothing changed. */
  private async onLink(link: SocketLink, step: () => Record<string, unknown> | void): Promise<void> {
    const stale = this.isStale(link);
    const before = stale ? this.snapshot() : null;
    const event = step();
    await flush();
    if (!before) return;
    const expected = { ...before };
    // An acknowledgement is true whichever socket of this load brought it.
    if (event?.type === "received" && this.owners.get(link) === this.window) expected.outbox = before.outbox.filter((id) => id !== event.id);
    expect(this.snapshot(), `a stale socket (${link.name}) changed the chat`).toEqual(expected);
  }

  // ---- operations ------------------------------------------------------------------------

  private candidates(weights: Weights): Weights {
    const { controller } = this.window;
    const links = this.service.links;
    const some = (test: (link: SocketLink) => boolean) => links.some(test);
    const available: Weights = {
      type: this.typed.length < MAX_TYPED ? 1 : 0,
      unqueue: controller.steering.getEntries().length > 0 ? 1 : 0,
      accept: some((link) => this.service.canAccept(link)) ? 1 : 0,
      read: some((link) => this.service.unreadFrames(link) > 0) ? 1 : 0,
      deliver: some((link) => link.inbox.length > 0) ? 1 : 0,
      turn: this.service.turnRunning() ? 1 : 0,
      drop: some((link) => !link.gone) ? 1 : 0,
      notice: some((link) => this.noticeable(link)) ? 1 : 0,
      lateClose: some((link) => this.canCloseLate(link)) ? 1 : 0,
      tick: this.clock.pendingTimers() > 0 ? 1 : 0,
      reconnect: 1,
      hide: this.window.hidden ? 0 : 1,
      show: this.window.hidden ? 1 : 0,
      reload: 1,
    };
    const chosen: Weights = {};
    for (const [name, weight] of Object.entries(weights) as [Operation, number][]) chosen[name] = weight * (available[name] ?? 0);
    return chosen;
  }

  private noticeable(link: SocketLink): boolean {
    return link.socket.closedByClient && !link.gone && this.service.unreadFrames(link) === 0;
  }

  private canCloseLate(link: SocketLink): boolean {
    return link.socket.closedByClient && !this.lateClosed.has(link);
  }

  async play(weights: Weights, steps: number): Promise<void> {
    for (let step = 0; step < steps; step++) {
      await this.perform(this.random.weighted(this.candidates(weights)));
      this.checkAlong();
    }
  }

  private async perform(operation: Operation): Promise<void> {
    const { random, service } = this;
    const { controller } = this.window;
    const links = service.links;
    switch (operation) {
      case "type": {
        const text = `m${this.typed.length + 1}`;
        const result = controller.sendMessage(text)!;
        this.typed.push({ text, id: result.id, steered: result.steered, window: this.window, withdrawn: false });
        this.log.push(`type ${text}${result.steered ? " (steer)" : ""} while ${controller.manager.getState().status}`);
        break;
      }
      case "unqueue": {
        const entry = random.pick(controller.steering.getEntries());
        const typed = this.typed.find((candidate) => candidate.id === entry.id)!;
        typed.withdrawn = true;
        this.log.push(`unqueue ${typed.text}`);
        controller.unqueueMessage(entry.id);
        break;
      }
      case "accept": {
        const link = random.pick(links.filter((candidate) => service.canAccept(candidate)));
        const starting = random.chance(0.3);
        this.log.push(`accept ${link.name}${starting ? " (agent starting)" : ""}`);
        await this.onLink(link, () => service.accept(link, starting));
        break;
      }
      case "read": {
        const link = random.pick(links.filter((candidate) => service.unreadFrames(candidate) > 0));
        const frame = service.readFrame(link);
        this.log.push(`service reads ${link.name}: ${JSON.stringify(frame)}`);
        break;
      }
      case "deliver":
        await this.deliver(random.pick(links.filter((link) => link.inbox.length > 0)));
        break;
      case "turn": {
        const event = service.stepTurn();
        this.log.push(`turn emits ${JSON.stringify(event)}`);
        break;
      }
      case "drop": {
        const link = random.pick(links.filter((candidate) => !candidate.gone));
        const drop = random.pick(DROPS);
        this.log.push(`service ends ${link.name} (${drop.code}${drop.withError ? ", error" : ""})`);
        await this.onLink(link, () => service.end(link, drop.code, drop.withError));
        break;
      }
      case "notice": {
        const link = random.pick(links.filter((candidate) => this.noticeable(candidate)));
        this.log.push(`service sees ${link.name} closed`);
        service.noticeClientClose(link);
        break;
      }
      case "lateClose": {
        const link = random.pick(links.filter((candidate) => this.canCloseLate(candidate)));
        const withError = random.chance(0.5);
        this.lateClosed.add(link);
        this.log.push(`late close of ${link.name}${withError ? " with an error" : ""}`);
        await this.onLink(link, () => {
          if (withError) link.socket.onerror?.({});
          link.socket.onclose?.({ code: withError ? 1006 : 1005, reason: "" });
        });
        break;
      }
      case "tick":
        this.clock.runNext();
        this.log.push(`timer fired at ${this.clock.now()}`);
        break;
      case "reconnect":
        this.log.push("reconnect");
        void controller.manager.reconnect();
        break;
      case "hide":
        this.log.push("window hidden");
        this.window.hidden = true;
        controller.manager.windowHidden();
        break;
      case "show":
        this.log.push("window shown");
        this.window.hidden = false;
        controller.manager.windowVisible();
        break;
      case "reload":
        this.log.push("reload");
        await flush();
        controller.dispose();
        this.window = this.open();
        break;
    }
    await flush();
  }

  private async deliver(link: SocketLink): Promise<void> {
    let event: Record<string, unknown> = {};
    await this.onLink(link, () => (event = this.service.deliver(link)));
    this.log.push(`${link.name} gets ${JSON.stringify(event)}`);
  }

  /** The user messages on screen: the transcript, with what still waits in the outbox. */
  private shownTexts(): string[] {
    const { controller } = this.window;
    const state = controller.manager.getState();
    return mergedMessages(controller.transcript.messages(), controller.outbox.getEntries(), state.activeSessionId, state.incognito)
      .filter((message) => message.role === "user")
      .map((message) => message.content);
  }

  /** What must hold after every step. */
  private checkAlong(): void {
    expect(this.violations).toEqual([]);
    const stored = this.service.stored.map((message) => message.text);
    expect(stored, "the service stored one message twice").toEqual([...new Set(stored)]);
    const shown = this.shownTexts();
    expect(shown, "one message is shown twice").toEqual([...new Set(shown)]);
  }

  // ---- settling --------------------------------------------------------------------------

  private quiet(): boolean {
    const { controller } = this.window;
    return (
      controller.outbox.getEntries().length === 0 &&
      controller.steering.getEntries().length === 0 &&
      controller.manager.getState().status === "connected" &&
      this.service.idle() &&
      this.service.links.every((link) => link.inbox.length === 0 && this.service.unreadFrames(link) === 0)
    );
  }

  /** No more trouble: the window is shown and everything in flight arrives, until all is quiet. */
  async settle(): Promise<void> {
    this.log.push("-- settle --");
    if (this.window.hidden) await this.perform("show");
    for (let step = 0; step < SETTLE_STEPS; step++) {
      if (this.quiet()) return;
      const { service } = this;
      const links = service.links;
      const acceptable = links.find((link) => service.canAccept(link));
      const unread = links.find((link) => service.unreadFrames(link) > 0);
      const waiting = links.find((link) => link.inbox.length > 0);
      if (acceptable) {
        this.log.push(`accept ${acceptable.name}`);
        await this.onLink(acceptable, () => service.accept(acceptable, false));
      } else if (unread) {
        this.log.push(`service reads ${unread.name}: ${JSON.stringify(service.readFrame(unread))}`);
        await flush();
      } else if (waiting) {
        await this.deliver(waiting);
      } else if (service.turnRunning()) {
        await this.perform("turn");
      } else if (this.clock.pendingTimers() > 0) {
        await this.perform("tick");
      } else {
        break;
      }
      this.checkAlong();
    }
    const { controller } = this.window;
    throw new Error(
      `the run did not settle: status ${controller.manager.getState().status}, ` +
        `outbox [${controller.outbox.getEntries().map((entry) => entry.text)}], ` +
        `steering [${controller.steering.getEntries().map((entry) => entry.text)}]`,
    );
  }

  /**
   * After settling: the service has each message once, and each message typed in the load on
   * screen is shown once (a steer taken back may or may not have reached the agent first).
   */
  checkSettled(): void {
    const stored = this.service.stored.map((message) => message.text);
    const shown = this.shownTexts();
    for (const typed of this.typed) {
      const name = `${typed.text}${typed.steered ? " (a steer)" : ""}`;
      const timesStored = stored.filter((text) => text === typed.text).length;
      const timesShown = shown.filter((text) => text === typed.text).length;
      if (typed.withdrawn) {
        expect(timesStored, `${name} reached the service at most once`).toBeLessThanOrEqual(1);
        expect(timesShown, `${name} is not shown unless the service has it`).toBeLessThanOrEqual(timesStored);
      } else {
        expect(timesStored, `${name} reached the service`).toBe(1);
        if (typed.window === this.window) expect(timesShown, `${name} is shown`).toBe(1);
      }
    }
    // Messages that went through the outbox arrive in the order they were typed.
    const outboxTexts = this.typed.filter((typed) => !typed.steered).map((typed) => typed.text);
    expect(stored.filter((text) => outboxTexts.includes(text)), "messages arrive in the order typed").toEqual(outboxTexts);
  }
}

interface Property {
  name: string;
  weights: Weights;
  steps: number;
}

const PROPERTIES = {
  delivery: {
    name: "any interleaving of sending, drops, acknowledgements, reconnects and reloads delivers each message once and shows it once",
    weights: { type: 4, unqueue: 1, accept: 4, read: 5, deliver: 8, turn: 4, drop: 1.5, notice: 1, lateClose: 1, tick: 2, reconnect: 0.7, hide: 0.3, show: 0.5, reload: 0.6 },
    steps: 80,
  },
  staleSockets: {
    name: "late events of sockets the chat has left behind change nothing",
    weights: { type: 3, unqueue: 1, accept: 3, read: 4, deliver: 10, turn: 4, drop: 1, notice: 0.3, lateClose: 3, tick: 2, reconnect: 2.5, hide: 0.5, show: 0.5, reload: 1 },
    steps: 80,
  },
} satisfies Record<string, Property>;

/** Seeds that failed once, with what they found; each runs as a case of its own. */
const KEPT_SEEDS: { property: keyof typeof PROPERTIES; seed: number; found: string }[] = [
  { property: "delivery", seed: 2, found: "a message typed after a reload went out ahead of the stored ones" },
  { property: "delivery", seed: 8, found: "a steer the agent had not confirmed was lost with a reload" },
  { property: "delivery", seed: 26, found: "a steer sent again as an ordinary message vanished once acknowledged" },
  { property: "staleSockets", seed: 1, found: "a steer the agent had not confirmed was lost with a reload" },
  { property: "staleSockets", seed: 7, found: "a message typed after a reload went out ahead of the stored ones" },
  { property: "staleSockets", seed: 22, found: "a steer sent again as an ordinary message vanished once acknowledged" },
];

const SEEDS = 300;

/** Plays one seed: null when every check held, else the seed, what failed and the operations. */
async function failureOf(property: Property, seed: number): Promise<string | null> {
  const run = new Run(seededRandom(seed));
  try {
    await run.play(property.weights, property.steps);
    await run.settle();
    run.checkSettled();
    return null;
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    return `seed ${seed} failed: ${message}\noperations:\n  ${run.log.join("\n  ")}`;
  }
}

describe.each(Object.entries(PROPERTIES))("%s", (key, property) => {
  test.each(KEPT_SEEDS.filter((kept) => kept.property === key))("seed $seed: $found", async ({ seed }) => {
    const failure = await failureOf(property, seed);
    if (failure) throw new Error(failure);
  });

  test(`${property.name}, for ${SEEDS} seeds`, async () => {
    const failures: string[] = [];
    for (let seed = 1; seed <= SEEDS; seed++) {
      const failure = await failureOf(property, seed);
      if (failure) failures.push(failure);
    }
    if (failures.length > 0) {
      const summary = failures.map((failure) => failure.split("\n")[0]).join("\n");
      throw new Error(`${failures.length} of ${SEEDS} seeds failed:\n${summary}\n\nThe first in full:\n${failures[0]}`);
    }
  }, 600_000);
});
