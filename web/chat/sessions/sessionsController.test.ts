// The session flows through the whole chat controller: a fake socket plays the service's chat
// side and a small in-memory service answers the conversation calls through the real API module.
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { ACTIVE_SESSION_KEY, ChatController } from "../chatController";
import { socketFactory } from "../testing/fakeSocket";
import { OfflineCopies, type OfflineCopy } from "./offlineCopies";
import { createSessionsApi, type AgentFetch } from "./sessionsApi";
import { INCOGNITO_RESTARTED, refreshPageSize, userOrdinalOf } from "./sessionsController";

beforeEach(() => {
  vi.useFakeTimers({ now: Date.parse("2026-03-01T12:00:00Z") });
});
afterEach(() => {
  vi.useRealTimers();
});

interface Stored {
  role: string;
  content: string;
}

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status });

/** The conversation calls of the service, kept in memory; `hold` keeps a thread's reads waiting. */
function fakeService() {
  const threads = new Map<string, Stored[]>();
  const listed: { session_id: string; last_activity: string; created_at: string; message_count: number; workflow_id?: string }[] = [];
  const requests: { method: string; url: URL; body?: unknown }[] = [];
  const failing = new Set<string>();
  const held = new Map<string, (() => void)[]>();
  const holding = new Set<string>();
  let forks = 0;
  let unreachable = false;

  const fetcher: AgentFetch = async (path, init) => {
    const method = init?.method ?? "GET";
    const url = new URL(path, "http://agent");
    requests.push({ method, url, body: init?.body ? JSON.parse(String(init.body)) : undefined });
    if (unreachable) throw new TypeError("Failed to fetch");
    const route = `${method} ${url.pathname}`;
    if (failing.has(route)) return json({ error: "broken" }, 500);
    if (route === "GET /api/agent/api/sessions") {
      const page = Number(url.searchParams.get("page"));
      const perPage = Number(url.searchParams.get("per_page"));
      return json({ sessions: listed.slice((page - 1) * perPage, page * perPage), total: listed.length });
    }
    const match = /^\/api\/agent\/api\/sessions\/([^/]+)\/(\w+)$/.exec(url.pathname);
    if (!match) return json({ error: "not found" }, 404);
    const id = decodeURIComponent(match[1]!);
    const thread = threads.get(id) ?? [];
    switch (`${method} ${match[2]}`) {
      case "GET messages":
        if (holding.has(id)) await new Promise<void>((release) => held.set(id, [...(held.get(id) ?? []), release]));
        return json({ messages: threads.get(id) ?? [], total: (threads.get(id) ?? []).length, total_pages: 1 });
      case "POST compact":
        if (thread.length < 4) return json({ error: { code: "TOO_SHORT" } }, 422);
        threads.set(id, [
          { role: "user", content: "Compact this conversation." },
          { role: "assistant", content: "Here is the conversation so far, compacted: ..." },
        ]);
        return json({});
      case "POST fork": {
        forks += 1;
        const copy = `fork-${forks}`;
        threads.set(copy, [...thread]);
        return json({ session_id: copy });
      }
      case "POST truncate": {
        const ordinal = (JSON.parse(String(init!.body)) as { user_ordinal: number }).user_ordinal;
        let users = -1;
        const cut = thread.findIndex((message) => message.role === "user" && ++users === ordinal);
        threads.set(id, cut === -1 ? thread : thread.slice(0, cut));
        return new Response(null, { status: 204 });
      }
      default:
        return json({ error: "not found" }, 404);
    }
  };

  return {
    fetcher,
    threads,
    listed,
    requests,
    failing,
    hold: (id: string) => void holding.add(id),
    release: (id: string) => {
      holding.delete(id);
      for (const release of held.get(id) ?? []) release();
      held.delete(id);
    },
    setUnreachable: (value: boolean) => void (unreachable = value),
    reads: (id: string) => requests.filter((request) => request.url.pathname === `/api/agent/api/sessions/${encodeURIComponent(id)}/messages`).length,
    listReads: () => requests.filter((request) => request.url.pathname === "/api/agent/api/sessions").map((request) => Object.fromEntries(request.url.searchParams)),
  };
}

const conversation = (...texts: string[]): Stored[] => texts.map((content, k) => ({ role: k % 2 === 0 ? "user" : "assistant", content }));

function memoryOffline(initial: Record<string, OfflineCopy[]> = {}) {
  const values = new Map<string, unknown>(Object.entries(initial));
  return {
    values,
    copies: new OfflineCopies({ read: async (id) => values.get(id), write: async (id, copies) => void values.set(id, copies) }),
  };
}

const flush = () => vi.advanceTimersByTimeAsync(0);

async function setup({ offline = memoryOffline(), prepare }: { offline?: ReturnType<typeof memoryOffline>; prepare?: (service: ReturnType<typeof fakeService>) => void } = {}) {
  const service = fakeService();
  prepare?.(service);
  const factory = socketFactory();
  const reportError = vi.fn();
  const storage = new Map<string, string>();
  const controller = new ChatController({
    createSocket: factory.createSocket,
    getToken: async () => "a.b.c",
    agentBaseUrl: () => "http://h",
    timeZone: () => null,
    now: () => Date.now(),
    random: () => 0.5,
    warn: () => undefined,
    upload: async (file) => ({ itemId: `item-${file.name}`, name: file.name, kind: "file" }),
    sessionStorage: {
      getItem: (key) => storage.get(key) ?? null,
      setItem: (key, value) => void storage.set(key, value),
      removeItem: (key) => void storage.delete(key),
    },
    outboxStorage: { load: async () => [], save: async () => undefined },
    sessionsApi: createSessionsApi(service.fetcher),
    offlineCopies: offline.copies,
    reportError,
  });
  await controller.setProfile("p1");
  controller.setEnabled(true, 1);
  await flush();
  const contents = () => controller.transcript.messages().map((message) => message.content);
  const sessions = () => controller.sessions.getState();
  const connection = () => controller.manager.getState();
  /** The service binds the newest socket to `id` with `count` stored messages. */
  const bind = async (id: string, count = service.threads.get(id)?.length ?? 0, incognito = false) => {
    const socket = factory.latest();
    if (socket.readyState !== 1) socket.open();
    socket.event({ type: "session_start", session_id: id, resumed: count > 0, message_count: count, incognito });
    socket.event({ type: "status", status: "ready" });
    await flush();
  };
  const socketParams = () => Object.fromEntries(new URL(factory.latest().url).searchParams);
  return { controller, service, offline, reportError, storage, contents, sessions, connection, bind, socketParams, ...factory };
}

describe("switching threads", () => {
  test("a thread not cached keeps the previous transcript under the loading mark until its history arrives", async () => {
    const chat = await setup({ prepare: (s) => (s.threads.set("home", conversation("hi", "hello")), s.threads.set("t1", conversation("plan?", "Here is a plan"))) });
    await chat.bind("home");
    expect(chat.contents()).toEqual(["hi", "hello"]);

    chat.service.hold("t1");
    const switched = chat.controller.sessions.switchSession("t1");
    await flush();
    expect(chat.sessions().switching).toBe(true);
    expect(chat.contents()).toEqual(["hi", "hello"]);
    expect(chat.connection().activeSessionId).toBe("t1");
    expect(chat.connection().status).toBe("waiting");
    expect(chat.sockets[0]!.closedByClient).toBe(true);
    expect(chat.socketParams().session_id).toBe("t1");

    chat.service.release("t1");
    await switched;
    expect(chat.contents()).toEqual(["plan?", "Here is a plan"]);
    expect(chat.sessions().switching).toBe(false);
    expect(chat.connection().current).toEqual({ sessionId: "t1", resumed: true, messageCount: 2, incognito: false });

    // The service's session_start for the switch reads nothing a second time.
    await chat.bind("t1");
    expect(chat.service.reads("t1")).toBe(1);
  });

  test("going back to a cached thread shows it at once, while its history is read again", async () => {
    const chat = await setup({ prepare: (s) => (s.threads.set("home", conversation("hi", "hello")), s.threads.set("t1", conversation("plan?"))) });
    await chat.bind("home");
    await chat.controller.sessions.switchSession("t1");
    await chat.bind("t1");

    chat.service.hold("home");
    chat.service.threads.set("home", conversation("hi", "hello", "more"));
    const back = chat.controller.sessions.switchSession("home");
    expect(chat.contents()).toEqual(["hi", "hello"]);
    expect(chat.sessions().switching).toBe(false);
    expect(chat.connection().current).toMatchObject({ sessionId: "home", messageCount: 2 });
    chat.service.release("home");
    await back;
    expect(chat.contents()).toEqual(["hi", "hello", "more"]);
  });

  test("a cached thread chosen while another is still loading shows without the loading mark", async () => {
    const chat = await setup({ prepare: (s) => (s.threads.set("home", conversation("hi")), s.threads.set("t1", conversation("plan?"))) });
    await chat.bind("home");
    chat.service.hold("t1");
    const first = chat.controller.sessions.switchSession("t1");
    await flush();
    expect(chat.sessions().switching).toBe(true);
    chat.service.hold("home");
    const second = chat.controller.sessions.switchSession("home");
    expect(chat.sessions().switching).toBe(false);
    expect(chat.contents()).toEqual(["hi"]);
    chat.service.release("t1");
    await first;
    expect(chat.contents()).toEqual(["hi"]);
    chat.service.release("home");
    await second;
  });

  test("switching to the thread already shown opens no socket and only bumps the open counter", async () => {
    const chat = await setup({ prepare: (s) => s.threads.set("home", conversation("hi")) });
    await chat.bind("home");
    const before = chat.sessions().openCounter;
    await chat.controller.sessions.switchSession("home");
    await flush();
    expect(chat.sockets).toHaveLength(1);
    expect(chat.service.reads("home")).toBe(1);
    expect(chat.sessions().openCounter).toBe(before + 1);
  });

  test("a failed read sets the switch error; retry reads again, and dismiss clears it", async () => {
    const chat = await setup({ prepare: (s) => (s.threads.set("t1", conversation("plan?")), s.failing.add("GET /api/agent/api/sessions/t1/messages")) });
    await chat.bind("home");
    await chat.controller.sessions.switchSession("t1");
    expect(chat.sessions()).toMatchObject({ switchError: "Could not load conversation.", switching: false });

    chat.service.failing.clear();
    await chat.controller.sessions.retrySwitchSession();
    expect(chat.sessions().switchError).toBeNull();
    expect(chat.contents()).toEqual(["plan?"]);

    chat.service.failing.add("GET /api/agent/api/sessions/t2/messages");
    await chat.controller.sessions.switchSession("t2");
    chat.controller.sessions.dismissSwitchSessionError();
    expect(chat.sessions().switchError).toBeNull();
  });

  test("a read that succeeds later, on the thread's session_start, takes the switch error away", async () => {
    const chat = await setup({ prepare: (s) => (s.threads.set("t1", conversation("plan?")), s.failing.add("GET /api/agent/api/sessions/t1/messages")) });
    await chat.bind("home");
    await chat.controller.sessions.switchSession("t1");
    expect(chat.sessions().switchError).toBe("Could not load conversation.");

    chat.service.failing.clear();
    await chat.bind("t1");
    expect(chat.sessions().switchError).toBeNull();
    expect(chat.contents()).toEqual(["plan?"]);
  });

  test("a thread read while the service is unreachable comes from its offline copy, without an error", async () => {
    const copy = [{ id: "hist-t1-0", role: "user" as const, content: "kept offline", createdAt: 1 }];
    const chat = await setup({ offline: memoryOffline({ p1: [{ sessionId: "t1", messages: copy, at: 1 }] }) });
    await chat.bind("home");
    chat.service.setUnreachable(true);
    await chat.controller.sessions.switchSession("t1");
    expect(chat.contents()).toEqual(["kept offline"]);
    expect(chat.sessions().switchError).toBeNull();
  });

  test("a successful read becomes the thread's offline copy", async () => {
    const offline = memoryOffline();
    const chat = await setup({ offline, prepare: (s) => s.threads.set("t1", conversation("plan?")) });
    await chat.bind("home");
    await chat.controller.sessions.switchSession("t1");
    await flush();
    expect(await offline.copies.read("p1", "t1")).toEqual([expect.objectContaining({ id: "hist-t1-0", content: "plan?" })]);
  });

  test("a prefetched thread opens at once", async () => {
    const chat = await setup({ prepare: (s) => s.threads.set("t1", conversation("plan?")) });
    await chat.bind("home");
    chat.controller.sessions.prefetchSession("t1");
    chat.controller.sessions.prefetchSession("t1");
    await flush();
    expect(chat.service.reads("t1")).toBe(1);
    chat.service.hold("t1");
    void chat.controller.sessions.switchSession("t1");
    expect(chat.contents()).toEqual(["plan?"]);
    chat.service.release("t1");
  });
});

describe("session_start", () => {
  test("the list entry is updated or added at the front; stored messages are read once", async () => {
    const chat = await setup({
      prepare: (s) => {
        s.listed.push({ session_id: "t9", created_at: "2026-01-01T00:00:00.000Z", last_activity: "2026-01-01T00:00:00.000Z", message_count: 1 });
        s.threads.set("home", conversation("hi", "hello", "again"));
      },
    });
    await chat.bind("home");
    expect(chat.sessions().list.map((entry) => entry.session_id)).toEqual(["home", "t9"]);
    expect(chat.sessions().list[0]).toMatchObject({ created_at: "2026-03-01T12:00:00.000Z", last_activity: "2026-03-01T12:00:00.000Z", message_count: 3 });
    expect(chat.contents()).toEqual(["hi", "hello", "again"]);
    expect(chat.storage.get(ACTIVE_SESSION_KEY)).toBe("home");
  });

  test("a second incognito session_start with another id empties the transcript and says why; the first does not", async () => {
    const chat = await setup();
    await chat.bind("home");
    chat.controller.sessions.newIncognitoSession();
    await flush();
    expect(chat.socketParams()).toMatchObject({ incognito: "true" });
    expect(chat.socketParams().session_id).toBeUndefined();
    await chat.bind("incognito-1", 0, true);
    expect(chat.connection().error).toBeNull();
    expect(chat.storage.has(ACTIVE_SESSION_KEY)).toBe(false);

    chat.controller.sendMessage("secret plan");
    expect(chat.contents()).toEqual(["secret plan"]);
    chat.latest().fail();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(chat.socketParams()).toMatchObject({ incognito: "true" });
    await chat.bind("incognito-2", 0, true);
    expect(chat.contents()).toEqual([]);
    expect(chat.connection().error).toBe(INCOGNITO_RESTARTED);
  });
});

describe("fresh conversations", () => {
  test("the standing thread opens from incognito or another thread, and not when it is already shown", async () => {
    const chat = await setup({ prepare: (s) => s.threads.set("t1", conversation("plan?")) });
    await chat.bind("home");
    chat.controller.sessions.openStandingThread();
    await flush();
    expect(chat.sockets).toHaveLength(1);

    await chat.controller.sessions.switchSession("t1");
    await chat.bind("t1");
    chat.controller.sessions.openStandingThread();
    await flush();
    expect(chat.sockets).toHaveLength(3);
    expect(chat.socketParams().session_id).toBe("home");
    expect(chat.contents()).toEqual([]);
    expect(chat.connection()).toMatchObject({ activeSessionId: null, current: null, status: "waiting" });
  });
});

describe("the session list", () => {
  test.each([
    [0, 20],
    [20, 20],
    [21, 40],
    [45, 60],
    [130, 100],
  ])("with %i listed a refresh reads %i", (listed, perPage) => {
    expect(refreshPageSize(listed)).toBe(perPage);
  });

  const entries = (count: number) =>
    Array.from({ length: count }, (_, k) => ({
      session_id: `s${k}`,
      created_at: "2026-01-01T00:00:00Z",
      last_activity: "2026-01-01T00:00:00Z",
      message_count: 2,
    }));

  test("loading more appends the next pages; a refresh then reads the whole list in one page", async () => {
    const chat = await setup({ prepare: (s) => s.listed.push(...entries(45)) });
    expect(chat.sessions().list).toHaveLength(20);
    expect(chat.sessions().total).toBe(45);
    await chat.controller.sessions.loadMoreSessions();
    await chat.controller.sessions.loadMoreSessions();
    expect(chat.sessions().list.map((entry) => entry.session_id)).toEqual(entries(45).map((entry) => entry.session_id));
    expect(chat.controller.sessions.hasMoreSessions()).toBe(false);

    await chat.controller.sessions.refreshSessions();
    expect(chat.service.listReads().at(-1)).toEqual({ page: "1", per_page: "60", channels: "exclude", sort_by: "last_activity", order: "desc" });
    expect(chat.service.listReads().slice(-3, -1).map((query) => [query.page, query.per_page])).toEqual([
      ["2", "20"],
      ["3", "20"],
    ]);
  });

  test("a failed refresh or load keeps the entries listed and says why", async () => {
    const chat = await setup({ prepare: (s) => s.listed.push(...entries(30)) });
    chat.service.failing.add("GET /api/agent/api/sessions");
    await chat.controller.sessions.refreshSessions();
    expect(chat.sessions()).toMatchObject({ sessionsError: "Could not load conversations.", sessionsLoading: false });
    expect(chat.sessions().list).toHaveLength(20);
    await chat.controller.sessions.loadMoreSessions();
    expect(chat.sessions().list).toHaveLength(20);
    chat.service.failing.clear();
    await chat.controller.sessions.refreshSessions();
    expect(chat.sessions().sessionsError).toBeNull();
  });

  test("work starting in a thread not listed yet reads the list first, then marks the thread working", async () => {
    const chat = await setup({ prepare: (s) => s.listed.push(...entries(2)) });
    await chat.bind("home");
    chat.service.listed.unshift({ session_id: "ch-new", created_at: "2026-03-01T11:00:00Z", last_activity: "2026-03-01T11:00:00Z", message_count: 1 });
    chat.latest().event({ type: "thread_activity", session_id: "ch-new", working: true });
    await flush();
    expect(chat.sessions().list.find((entry) => entry.session_id === "ch-new")).toMatchObject({ working: true });
  });

  test("a message in another thread reads the list again", async () => {
    const chat = await setup({ prepare: (s) => s.listed.push(...entries(2)) });
    await chat.bind("home");
    chat.service.listed.unshift({ session_id: "ch-7", created_at: "2026-03-01T11:00:00Z", last_activity: "2026-03-01T11:00:00Z", message_count: 1 });
    chat.latest().event({ type: "message", session_id: "ch-7", role: "user", content: "are you there?", author: { id: "c1", name: "Ann", kind: "contact" } });
    await flush();
    expect(chat.sessions().list.map((entry) => entry.session_id)).toContain("ch-7");
  });

  test("a list that failed while the service was away is read again once a socket is back", async () => {
    const chat = await setup({ prepare: (s) => s.listed.push(...entries(3)) });
    chat.service.setUnreachable(true);
    await chat.controller.sessions.refreshSessions();
    expect(chat.sessions().sessionsError).not.toBeNull();

    chat.service.setUnreachable(false);
    const reads = chat.service.listReads().length;
    await chat.bind("home");
    expect(chat.service.listReads().length).toBe(reads + 1);
    expect(chat.sessions().sessionsError).toBeNull();
    expect(chat.sessions().list).toHaveLength(3);
  });
});

describe("compact, fork and cut", () => {
  test.each([
    { name: "the first user message", id: "u0", ordinal: 0 },
    { name: "a reply after it", id: "a0", ordinal: 1 },
    { name: "the second user message", id: "u1", ordinal: 1 },
    { name: "a message not in the transcript", id: "zz", ordinal: 2 },
  ])("the ordinal of $name is $ordinal", ({ id, ordinal }) => {
    const messages = ["u0", "a0", "u1", "a1"].map((messageId) => ({
      id: messageId,
      role: messageId.startsWith("u") ? ("user" as const) : ("assistant" as const),
      content: "",
      createdAt: 0,
    }));
    expect(userOrdinalOf(messages, id)).toBe(ordinal);
  });

  test("truncating at the first user message sends ordinal 0 and empties the transcript from it", async () => {
    const chat = await setup({ prepare: (s) => s.threads.set("home", conversation("one", "reply one", "two", "reply two")) });
    await chat.bind("home");
    const first = chat.controller.transcript.messages()[0]!;
    expect(await chat.controller.sessions.truncateThread(0, first.id)).toBe(true);
    expect(chat.service.requests.at(-1)).toMatchObject({ method: "POST", body: { user_ordinal: 0 } });
    expect(chat.contents()).toEqual([]);
    expect(chat.service.threads.get("home")).toEqual([]);
  });

  test("truncating later keeps what came before; a failure leaves the transcript and says so", async () => {
    const chat = await setup({ prepare: (s) => s.threads.set("home", conversation("one", "reply one", "two", "reply two")) });
    await chat.bind("home");
    const second = chat.controller.transcript.messages()[2]!;
    expect(await chat.controller.sessions.truncateThread(1, second.id)).toBe(true);
    expect(chat.contents()).toEqual(["one", "reply one"]);

    chat.service.failing.add("POST /api/agent/api/sessions/home/truncate");
    expect(await chat.controller.sessions.truncateThread(0, chat.controller.transcript.messages()[0]!.id)).toBe(false);
    expect(chat.reportError).toHaveBeenCalledWith("Could not edit the thread.");
    expect(chat.contents()).toEqual(["one", "reply one"]);
  });

  test("compacting reads the compacted thread back; a short one is refused with its own words", async () => {
    const chat = await setup({ prepare: (s) => s.threads.set("home", conversation("a", "b")) });
    await chat.bind("home");
    expect(await chat.controller.sessions.compactThread()).toBe(false);
    expect(chat.reportError).toHaveBeenCalledWith("This conversation is too short to compact.");
    expect(chat.sessions().compacting).toBe(false);

    chat.service.threads.set("home", conversation("a", "b", "c", "d"));
    chat.service.hold("home");
    const compacting = chat.controller.sessions.compactThread();
    await flush();
    expect(chat.sessions().compacting).toBe(true);
    chat.service.release("home");
    expect(await compacting).toBe(true);
    expect(chat.sessions().compacting).toBe(false);
    expect(chat.contents()).toEqual(["Compact this conversation.", "Here is the conversation so far, compacted: ..."]);

    chat.service.failing.add("POST /api/agent/api/sessions/home/compact");
    expect(await chat.controller.sessions.compactThread()).toBe(false);
    expect(chat.reportError).toHaveBeenLastCalledWith("Could not compact the conversation.");
  });

  test("forking switches to the copy; a failed fork stays and says so", async () => {
    const chat = await setup({ prepare: (s) => s.threads.set("home", conversation("a", "b")) });
    await chat.bind("home");
    expect(await chat.controller.sessions.forkThread()).toBe(true);
    expect(chat.connection().activeSessionId).toBe("fork-1");
    expect(chat.socketParams().session_id).toBe("fork-1");
    expect(chat.contents()).toEqual(["a", "b"]);

    chat.service.failing.add("POST /api/agent/api/sessions/fork-1/fork");
    expect(await chat.controller.sessions.forkThread()).toBe(false);
    expect(chat.reportError).toHaveBeenCalledWith("Could not copy the conversation.");
    expect(chat.connection().activeSessionId).toBe("fork-1");
  });

  test("nothing is compacted, forked or cut without an active thread", async () => {
    const chat = await setup();
    chat.controller.sessions.newIncognitoSession();
    await flush();
    const before = chat.service.requests.length;
    expect(await chat.controller.sessions.compactThread()).toBe(false);
    expect(await chat.controller.sessions.forkThread()).toBe(false);
    expect(await chat.controller.sessions.truncateThread(0, "x")).toBe(false);
    expect(chat.service.requests.length).toBe(before);
  });
});

describe("disabling the chat", () => {
  test("leaves no transcript, list or error of the chat that was on screen", async () => {
    const chat = await setup({ prepare: (s) => (s.threads.set("home", conversation("hi", "hello")), s.threads.set("t1", conversation("x", "y"))) });
    await chat.bind("home");
    chat.service.failing.add("GET /api/agent/api/sessions/t1/messages");
    await chat.controller.sessions.switchSession("t1");
    expect(chat.sessions().switchError).not.toBeNull();
    chat.controller.setEnabled(false, 1);
    expect(chat.contents()).toEqual([]);
    expect(chat.sessions()).toMatchObject({ list: [], switchError: null, sessionsError: null, switching: false });
    expect(chat.connection()).toMatchObject({ status: "idle", error: null, activeSessionId: null });
  });
});

describe("start for a profile", () => {
  test("the home thread's offline copy shows until the service answers", async () => {
    const copy = [{ id: "hist-home-0", role: "user" as const, content: "from last time", createdAt: 1 }];
    const chat = await setup({ offline: memoryOffline({ p1: [{ sessionId: "home", messages: copy, at: 1 }] }) });
    expect(chat.contents()).toEqual(["from last time"]);
  });

  test("another profile forgets the remembered thread and the cached transcripts", async () => {
    const chat = await setup({ prepare: (s) => (s.threads.set("ch-1", conversation("from a contact")), s.threads.set("home", conversation("hi"))) });
    await chat.bind("home");
    await chat.controller.sessions.switchSession("ch-1");
    await chat.bind("ch-1");
    expect(chat.storage.get(ACTIVE_SESSION_KEY)).toBe("ch-1");
    await chat.controller.setProfile("p2");
    expect(chat.storage.has(ACTIVE_SESSION_KEY)).toBe(false);
    expect(chat.controller.sessions.cachedTranscript("home")).toBeUndefined();
  });
});

describe("earlier conversations above home", () => {
  const at = (minute: number) => `2026-02-01T10:${String(minute).padStart(2, "0")}:00Z`;

  test("older conversations load one at a time, most recent first, skipping task and workflow threads", async () => {
    const chat = await setup({
      prepare: (s) => {
        s.listed.push(
          { session_id: "home", created_at: at(0), last_activity: at(9), message_count: 1 },
          { session_id: "task-1", created_at: at(0), last_activity: at(8), message_count: 1 },
          { session_id: "s-a", created_at: at(0), last_activity: at(7), message_count: 1 },
          { session_id: "wf-thread", created_at: at(0), last_activity: at(6), message_count: 1, workflow_id: "w1" },
          { session_id: "s-b", created_at: at(0), last_activity: at(5), message_count: 1 },
        );
        s.threads.set("s-a", conversation("newer question", "newer answer"));
        s.threads.set("s-b", conversation("older question"));
      },
    });
    await chat.bind("home", 0);
    const earlier = chat.controller.earlier;
    expect(earlier.getState().hasOlder).toBe(true);
    await earlier.loadOlder();
    await earlier.loadOlder();
    expect(earlier.getState().messages.map((message) => message.content)).toEqual(["older question", "newer question", "newer answer"]);
    expect(earlier.getState().hasOlder).toBe(false);
    expect(chat.service.reads("task-1") + chat.service.reads("wf-thread")).toBe(0);
  });

  test("past the listed candidates the next list page is read; a thread change discards what was read", async () => {
    const chat = await setup({
      prepare: (s) => {
        for (let k = 0; k < 25; k += 1) s.listed.push({ session_id: `s${k}`, created_at: at(0), last_activity: at(59 - k), message_count: 1 });
        for (let k = 0; k < 25; k += 1) s.threads.set(`s${k}`, conversation(`from s${k}`));
      },
    });
    await chat.bind("home", 0);
    const earlier = chat.controller.earlier;
    // The list holds the first page and the home thread its session_start added.
    for (let k = 0; k < 20; k += 1) await earlier.loadOlder();
    expect(chat.sessions().list).toHaveLength(21);
    await earlier.loadOlder();
    expect(chat.sessions().list).toHaveLength(26);
    await earlier.loadOlder();
    expect(earlier.getState().messages[0]!.content).toBe("from s20");

    await chat.controller.sessions.switchSession("s3");
    expect(earlier.getState()).toEqual({ messages: [], hasOlder: false, loading: false });
    await earlier.loadOlder();
    expect(chat.service.reads("s21")).toBe(0);
  });
});
