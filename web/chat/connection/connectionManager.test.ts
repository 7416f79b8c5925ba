import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { connectionFlags } from "../chatStatus";
import { ConnectionManager, SIGNED_OUT } from "./connectionManager";
import { socketFactory, type FakeSocket } from "../testing/fakeSocket";
import { recordingHandlers } from "../testing/recordingHandlers";

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
});
afterEach(() => {
  vi.useRealTimers();
});

function setup(getToken = vi.fn(async (_options: { force?: boolean }) => "tok.en.value")) {
  const factory = socketFactory();
  const events = recordingHandlers();
  const manager = new ConnectionManager(
    {
      createSocket: factory.createSocket,
      getToken,
      agentBaseUrl: () => "http://127.0.0.1:8686",
      timeZone: () => null,
      now: () => Date.now(),
      // The top of the jitter range, so each wait is exactly its ceiling.
      random: () => 0.999999,
      warn: () => undefined,
    },
    events.handlers,
  );
  return { manager, events, getToken, ...factory };
}

async function connected(sessionId = "home") {
  const context = setup();
  await context.manager.connect();
  context.latest().handshake(sessionId);
  return context;
}

/** Advances to one millisecond before `ms` and checks no socket opened, then to `ms`. */
async function expectNextSocketAfter(context: ReturnType<typeof setup>, ms: number): Promise<FakeSocket> {
  const before = context.sockets.length;
  await vi.advanceTimersByTimeAsync(ms - 1);
  expect(context.sockets.length, `no reconnect before ${ms} ms`).toBe(before);
  await vi.advanceTimersByTimeAsync(1);
  expect(context.sockets.length, `a reconnect at ${ms} ms`).toBe(before + 1);
  return context.latest();
}

describe("status machine", () => {
  type Context = Awaited<ReturnType<typeof connected>>;
  test.each<[string, (c: Context) => void | Promise<void>, string]>([
    ["handshake done", () => undefined, "connected"],
    ["first chunk", (c) => c.latest().event({ type: "chunk", content: "a" }), "streaming"],
    ["reasoning", (c) => c.latest().event({ type: "reasoning_delta", content: "hm" }), "thinking"],
    [
      "chunk_reset while streaming",
      (c) => {
        c.latest().event({ type: "chunk", content: "a" });
        c.latest().event({ type: "chunk_reset" });
      },
      "thinking",
    ],
    [
      "tool result while streaming",
      (c) => {
        c.latest().event({ type: "chunk", content: "a" });
        c.latest().event({ type: "tool_result", name: "vault" });
      },
      "thinking",
    ],
    [
      "done",
      (c) => {
        c.latest().event({ type: "chunk", content: "a" });
        c.latest().event({ type: "done" });
      },
      "connected",
    ],
    [
      "stop_ack without stopping",
      (c) => {
        c.latest().event({ type: "reasoning_delta", content: "a" });
        c.latest().event({ type: "stop_ack", stopping: false });
      },
      "connected",
    ],
    [
      "a turn error",
      (c) => {
        c.latest().event({ type: "chunk", content: "a" });
        c.latest().event({ type: "error", code: "MODEL_ERROR", message: "No." });
      },
      "connected",
    ],
    [
      "driver_end while thinking",
      (c) => {
        c.latest().event({ type: "reasoning_delta", content: "a" });
        c.latest().event({ type: "driver_end", kept: true });
      },
      "connected",
    ],
    ["agent unavailable", (c) => c.latest().event({ type: "error", code: "UPSTREAM_UNAVAILABLE", message: "Busy." }), "error"],
    ["socket error", (c) => c.latest().fail(), "error"],
    ["service close", (c) => c.latest().serverClose(1011), "error"],
    ["reset", (c) => c.manager.reset(), "idle"],
  ])("%s", async (_name, step, expected) => {
    const context = await connected();
    await step(context);
    expect(context.manager.getState().status).toBe(expected);
  });

  test("opening: connecting, waiting while the agent starts, then connected", async () => {
    const { manager, latest } = setup();
    expect(manager.getState().status).toBe("idle");
    await manager.connect();
    expect(manager.getState().status).toBe("connecting");
    latest().open();
    latest().event({ type: "status", status: "waiting" });
    expect(manager.getState().status).toBe("waiting");
    latest().event({ type: "status", status: "ready" });
    expect(manager.getState().status).toBe("connected");
  });

  test("a connect that replaces a live socket can start as waiting; the socket opening means connecting", async () => {
    const { manager, latest } = await connected();
    manager.setNextConnectOptions({ initialStatus: "waiting" });
    await manager.connect({ force: true });
    expect(manager.getState().status).toBe("waiting");
    latest().open();
    expect(manager.getState().status).toBe("connecting");
  });

  test.each([
    ["idle", { isConnected: false, isPendingTurn: false, isThinking: false, isStreaming: false, isWaiting: false }],
    ["connecting", { isConnected: false, isPendingTurn: false, isThinking: false, isStreaming: false, isWaiting: false }],
    ["waiting", { isConnected: false, isPendingTurn: false, isThinking: false, isStreaming: false, isWaiting: true }],
    ["connected", { isConnected: true, isPendingTurn: false, isThinking: false, isStreaming: false, isWaiting: false }],
    ["thinking", { isConnected: true, isPendingTurn: true, isThinking: true, isStreaming: false, isWaiting: false }],
    ["streaming", { isConnected: true, isPendingTurn: true, isThinking: false, isStreaming: true, isWaiting: false }],
    ["error", { isConnected: false, isPendingTurn: false, isThinking: false, isStreaming: false, isWaiting: false }],
  ] as const)("flags for %s", (status, flags) => {
    expect(connectionFlags(status)).toEqual(flags);
  });
});

describe("reconnecting", () => {
  test("keeps trying with growing ceilings, and from the sixth failure asks the user to tap Reconnect", async () => {
    const context = setup();
    await context.manager.connect();
    context.latest().fail();
    for (const [attempt, ceiling] of [1_000, 2_000, 4_000, 8_000, 16_000, 16_000, 16_000].entries()) {
      const { error } = context.manager.getState();
      if (attempt >= 5) expect(error).toBe("Can't reach Velto right now. Trying again… Tap Reconnect to try again.");
      else expect(error).toBe("Can't reach Velto right now. Trying again…");
      const socket = await expectNextSocketAfter(context, ceiling);
      socket.fail();
    }
  });

  test("after a 1013 close sent by the service the slow base applies", async () => {
    const context = await connected();
    context.latest().serverClose(1013);
    for (const ceiling of [5_000, 10_000, 20_000, 40_000, 60_000, 60_000]) {
      const socket = await expectNextSocketAfter(context, ceiling);
      socket.open();
      socket.serverClose(1013);
    }
  });

  test("an error event before the close keeps the normal base even for 1013", async () => {
    const context = await connected();
    context.latest().fail(1013);
    await expectNextSocketAfter(context, 1_000);
  });

  test("a clean close after the handshake reconnects without showing an error", async () => {
    const context = await connected();
    context.latest().serverClose(1000);
    expect(context.manager.getState()).toMatchObject({ status: "error", error: null });
    const next = await expectNextSocketAfter(context, 1_000);
    next.handshake();
    expect(context.manager.getState().status).toBe("connected");
  });

  test("a manual reconnect starts the count again and cancels the pending timer", async () => {
    const context = setup();
    await context.manager.connect();
    for (const ceiling of [1_000, 2_000, 4_000]) {
      context.latest().fail();
      await expectNextSocketAfter(context, ceiling);
    }
    context.latest().fail();
    expect(context.manager.hasPendingReconnect()).toBe(true);
    await context.manager.reconnect();
    expect(context.manager.hasPendingReconnect()).toBe(false);
    expect(context.sockets).toHaveLength(5);
    context.latest().fail();
    await expectNextSocketAfter(context, 1_000);
  });

  test("a handshake resets the attempt count", async () => {
    const context = setup();
    await context.manager.connect();
    context.latest().fail();
    (await expectNextSocketAfter(context, 1_000)).fail();
    (await expectNextSocketAfter(context, 2_000)).handshake();
    context.latest().fail();
    await expectNextSocketAfter(context, 1_000);
  });
});

describe("the token", () => {
  test("a socket refused before its handshake asks for a fresh token, at most once a minute", async () => {
    const context = setup();
    const forced = () => context.getToken.mock.calls.map(([options]) => options.force === true);
    await context.manager.connect();
    context.latest().fail(1006); // refused at the upgrade
    await expectNextSocketAfter(context, 1_000); // a fresh token, 1 s in
    context.latest().fail(1006);
    await expectNextSocketAfter(context, 2_000); // 3 s in: too soon for another
    context.latest().fail(1006);
    await expectNextSocketAfter(context, 4_000); // 7 s in: too soon
    expect(forced()).toEqual([false, true, false, false]);
    await vi.advanceTimersByTimeAsync(53_000);
    context.latest().fail(1006);
    await expectNextSocketAfter(context, 8_000); // 68 s in: more than a minute after the last
    expect(forced()).toEqual([false, true, false, false, true]);
  });

  test("a drop after the handshake does not count as a refusal", async () => {
    const context = await connected();
    context.latest().fail(1006);
    await expectNextSocketAfter(context, 1_000);
    expect(context.getToken.mock.calls.map(([options]) => options.force === true)).toEqual([false, false]);
  });

  test("the token goes into the URL", async () => {
    const { latest } = await connected();
    expect(latest().url).toBe("ws://127.0.0.1:8686/api/agent/ws/chat?token=tok.en.value&session_id=home");
  });

  test.each([
    ["Session expired. Sign in again.", SIGNED_OUT, false],
    ["Unauthorized", SIGNED_OUT, false],
    ["Could not get vault access token. Sign in again.", "Could not get vault access token. Sign in again.", true],
    ["", "Session setup failed.", true],
  ])("a token failure %j shows %j (reconnect: %s)", async (failure, shown, reconnects) => {
    const context = setup(vi.fn(async () => Promise.reject(new Error(failure))));
    await context.manager.connect();
    expect(context.manager.getState()).toMatchObject({ status: "error", error: shown });
    expect(context.sockets).toHaveLength(0);
    expect(context.manager.hasPendingReconnect()).toBe(reconnects);
  });
});

describe("stale work", () => {
  test("events from an abandoned socket are ignored, but an acknowledgement still counts", async () => {
    const context = await connected();
    const old = context.latest();
    await context.manager.reconnect();
    context.events.clear();
    old.event({ type: "chunk", content: "late" });
    old.event({ type: "done" });
    old.event({ type: "received", id: "msg-1-1" });
    expect(context.events.calls).toEqual([["onReceived", "msg-1-1"]]);
    expect(context.manager.getState().status).toBe("connecting");
  });

  test("a connect overtaken while it waited for its token never becomes current", async () => {
    let release!: (token: string) => void;
    const tokens = [new Promise<string>((resolve) => (release = resolve)), Promise.resolve("second.to.ken")];
    const context = setup(vi.fn(() => tokens.shift()!));
    const first = context.manager.connect();
    await context.manager.connect({ force: true });
    expect(context.sockets).toHaveLength(1);
    release("first.to.ken");
    await first;
    expect(context.sockets).toHaveLength(1);
    expect(context.latest().url).toContain("token=second.to.ken");
    expect(context.manager.isConnecting()).toBe(false);
  });

  test("a second connect while one is in flight is dropped unless forced", async () => {
    let release!: (token: string) => void;
    const context = setup(vi.fn(() => new Promise<string>((resolve) => (release = resolve))));
    const first = context.manager.connect();
    await context.manager.connect();
    expect(context.getToken).toHaveBeenCalledTimes(1);
    release("a.b.c");
    await first;
    expect(context.sockets).toHaveLength(1);
  });
});

describe("a hidden window", () => {
  test("releases an idle socket after five minutes and reconnects when shown", async () => {
    const context = await connected();
    context.manager.windowHidden();
    await vi.advanceTimersByTimeAsync(299_999);
    expect(context.latest().closedByClient).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(context.latest().closedByClient).toBe(true);
    expect(context.manager.getState().status).toBe("connected");
    context.manager.windowVisible();
    await vi.advanceTimersByTimeAsync(0);
    expect(context.sockets).toHaveLength(2);
    expect(context.latest().closedByClient).toBe(false);
  });

  test("keeps the socket while a turn runs, and releases it once the turn is over", async () => {
    const context = await connected();
    context.latest().event({ type: "chunk", content: "long reply" });
    context.manager.windowHidden();
    await vi.advanceTimersByTimeAsync(600_000);
    expect(context.latest().closedByClient).toBe(false);
    context.latest().event({ type: "done" });
    await vi.advanceTimersByTimeAsync(300_000);
    expect(context.latest().closedByClient).toBe(true);
  });

  test("shown again before five minutes keeps the socket; shown with a failure pending reconnects now", async () => {
    const context = await connected();
    context.manager.windowHidden();
    await vi.advanceTimersByTimeAsync(100_000);
    context.manager.windowVisible();
    await vi.advanceTimersByTimeAsync(300_000);
    expect(context.sockets).toHaveLength(1);
    expect(context.latest().closedByClient).toBe(false);

    context.latest().fail();
    context.manager.windowVisible();
    await vi.advanceTimersByTimeAsync(0);
    expect(context.sockets).toHaveLength(2);
  });
});

describe("connection-level state", () => {
  test("approvals gather until answered or the turn ends; plan mode follows the service and resets per session", async () => {
    const { manager, latest } = await connected();
    latest().event({ type: "plan_request", id: "p1", plan: "1. Read" });
    latest().event({ type: "approval_request", id: "a1", tool: "send_mail", args: { to: "x" } });
    expect(manager.getState().approvalRequests).toEqual([
      { kind: "plan", id: "p1", plan: "1. Read" },
      { kind: "call", id: "a1", tool: "send_mail", args: { to: "x" } },
    ]);
    manager.answerApproval("a1", true);
    expect(latest().sentOfType("approval")).toEqual([{ type: "approval", id: "a1", allow: true }]);
    expect(manager.getState().approvalRequests.map((request) => request.id)).toEqual(["p1"]);
    latest().event({ type: "done" });
    expect(manager.getState().approvalRequests).toEqual([]);

    latest().event({ type: "mode", plan: true });
    expect(manager.getState().planMode).toBe(true);
    latest().event({ type: "session_start", session_id: "home" });
    expect(manager.getState().planMode).toBe(false);
  });

  test("a failed turn is kept until the next turn starts streaming", async () => {
    const { manager, latest } = await connected();
    latest().event({ type: "error", code: "spend_limit_reached", message: "Limit reached.", limit: "daily_spend_usd" });
    expect(manager.getState().turnError).toEqual({
      message: "Limit reached.",
      limit: { code: "spend_limit_reached", limit: "daily_spend_usd", resetsAt: null },
    });
    latest().event({ type: "reasoning_delta", content: "again" });
    expect(manager.getState().turnError).toBeNull();
  });

  test("thread activity names who works in the active thread only", async () => {
    const { manager, latest } = await connected("home");
    const author = { id: "c1", name: "Cy", kind: "contact" };
    latest().event({ type: "thread_activity", session_id: "other", working: true, author });
    expect(manager.getState().working).toBeNull();
    latest().event({ type: "thread_activity", session_id: "home", working: true, author });
    expect(manager.getState().working).toEqual(author);
    latest().event({ type: "thread_activity", session_id: "home", working: false, author });
    expect(manager.getState().working).toBeNull();
  });

  test("stop is sent only while a turn runs", async () => {
    const { manager, latest } = await connected();
    manager.stopStreaming();
    latest().event({ type: "chunk", content: "a" });
    manager.stopStreaming();
    expect(latest().sentOfType("stop")).toHaveLength(1);
  });
});
