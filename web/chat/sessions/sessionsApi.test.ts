import { describe, expect, test, vi } from "vitest";
import { createSessionsApi, type AgentFetch } from "./sessionsApi";

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

/** A fetch that answers by path (without the query) and records every call. */
function fakeFetch(routes: Record<string, (url: URL, init?: RequestInit) => Response | Promise<Response>>) {
  const calls: { url: URL; init?: RequestInit }[] = [];
  const fetcher: AgentFetch = async (path, init) => {
    const url = new URL(path, "http://agent");
    calls.push({ url, init });
    const route = routes[`${init?.method ?? "GET"} ${url.pathname}`];
    if (!route) return json({ error: "not found" }, 404);
    return route(url, init);
  };
  return { fetcher, calls };
}

const storedThread = (count: number) => Array.from({ length: count }, (_, k) => ({ role: "user", content: `message ${k}` }));

describe("fetchSessionMessages", () => {
  test.each([
    { name: "page 2 of 250 at 100 per page", total: 250, paging: { page: 2, perPage: 100 }, first: 50 },
    { name: "page 1 of 250 at 100 per page", total: 250, paging: { page: 1, perPage: 100 }, first: 150 },
    { name: "page 3 of 250 at 100 per page (the oldest, short page)", total: 250, paging: { page: 3, perPage: 100 }, first: 0 },
    { name: "no paging asked for", total: 250, paging: undefined, first: 0 },
    { name: "paging without a total in the reply", total: undefined, paging: { page: 2, perPage: 100 }, first: 0 },
  ])("index base: $name", async ({ total, paging, first }) => {
    const count = paging?.page === 3 ? 50 : 100;
    const { fetcher, calls } = fakeFetch({
      "GET /api/agent/api/sessions/t%201/messages": () => json({ messages: storedThread(count), total, total_pages: 3 }),
    });
    const result = await createSessionsApi(fetcher).fetchSessionMessages("t 1", paging);
    expect(result.error).toBeUndefined();
    expect(result.totalPages).toBe(3);
    expect(result.messages[0]!.id).toBe(`hist-t 1-${first}`);
    expect(result.messages.at(-1)!.id).toBe(`hist-t 1-${first + count - 1}`);
    expect(calls[0]!.url.search).toBe(paging ? `?page=${paging.page}&per_page=${paging.perPage}` : "");
  });

  test.each([
    { name: "a non-2xx reply", answer: () => json({ error: { message: "database is locked" } }, 500), error: "Could not load conversation." },
    { name: "no reply at all", answer: () => Promise.reject(new TypeError("Failed to fetch")), error: "Could not reach assistant. Check your connection and try again." },
    { name: "a thrown failure with words for people", answer: () => Promise.reject(new Error("Your session has ended.")), error: "Your session has ended." },
    { name: "a thrown failure with technical words", answer: () => Promise.reject(new Error("request failed (HTTP 500)")), error: "Could not load conversation." },
  ])("$name gives an empty list and an error", async ({ answer, error }) => {
    const { fetcher } = fakeFetch({ "GET /api/agent/api/sessions/home/messages": answer });
    expect(await createSessionsApi(fetcher).fetchSessionMessages("home")).toEqual({ messages: [], error });
  });

  test("a thread that spawned subagents gets the session's subagent list on its last spawn", async () => {
    const spawn = { role: "assistant", content: "", tools: [{ name: "spawn_subagents", status: "done" }] };
    const { fetcher, calls } = fakeFetch({
      "GET /api/agent/api/sessions/home/messages": () => json({ messages: [spawn, { role: "user", content: "and?" }, spawn] }),
      "GET /api/agent/sessions/home/subagents": () =>
        json({
          subagents: [
            { child_id: "c1", role: "researcher", task: "Find flights", status: "done" },
            { child_id: "c2", status: "paused" },
            { role: "no id" },
          ],
        }),
    });
    const { messages } = await createSessionsApi(fetcher).fetchSessionMessages("home");
    expect(messages[0]!.tools![0]!.subagents).toBeUndefined();
    expect(messages[2]!.tools![0]!.subagents).toEqual([
      { childId: "c1", role: "researcher", task: "Find flights", status: "done" },
      { childId: "c2", role: "subagent", status: "running" },
    ]);
    expect(calls.map((call) => call.url.pathname)).toEqual(["/api/agent/api/sessions/home/messages", "/api/agent/sessions/home/subagents"]);
  });

  test("a thread without spawns never asks for subagents, and a failed subagent list changes nothing", async () => {
    const plain = fakeFetch({ "GET /api/agent/api/sessions/home/messages": () => json({ messages: [{ role: "user", content: "hi" }] }) });
    await createSessionsApi(plain.fetcher).fetchSessionMessages("home");
    expect(plain.calls).toHaveLength(1);

    const failing = fakeFetch({
      "GET /api/agent/api/sessions/home/messages": () => json({ messages: [{ role: "assistant", content: "", tools: [{ name: "spawn_subagents", status: "running" }] }] }),
      "GET /api/agent/sessions/home/subagents": () => json({}, 503),
    });
    const { messages, error } = await createSessionsApi(failing.fetcher).fetchSessionMessages("home");
    expect(error).toBeUndefined();
    expect(messages[0]!.tools![0]!.subagents).toBeUndefined();
  });
});

describe("listSessions", () => {
  test.each([
    { sort: "recent" as const, sortBy: "last_activity", order: "desc" },
    { sort: "oldest" as const, sortBy: "last_activity", order: "asc" },
    { sort: "name" as const, sortBy: "name", order: "asc" },
    { sort: "longest" as const, sortBy: "message_count", order: "desc" },
  ])("sort $sort asks for $sortBy $order", async ({ sort, sortBy, order }) => {
    const { fetcher, calls } = fakeFetch({ "GET /api/agent/api/sessions": () => json({ sessions: [] }) });
    await createSessionsApi(fetcher).listSessions({ page: 2, perPage: 20, sort });
    expect(Object.fromEntries(calls[0]!.url.searchParams)).toEqual({ page: "2", per_page: "20", sort_by: sortBy, order });
  });

  test.each([
    { channels: "include" as const, search: "  ", expected: {} },
    { channels: "exclude" as const, search: undefined, expected: { channels: "exclude" } },
    { channels: "only" as const, search: " +1 555 0100 ", expected: { channels: "only", search: "+1 555 0100" } },
  ])("channels $channels and search '$search'", async ({ channels, search, expected }) => {
    const { fetcher, calls } = fakeFetch({ "GET /api/agent/api/sessions": () => json({ sessions: [] }) });
    await createSessionsApi(fetcher).listSessions({ page: 1, perPage: 20, channels, search });
    const { page: _page, per_page: _perPage, sort_by: _sortBy, order: _order, ...rest } = Object.fromEntries(calls[0]!.url.searchParams);
    expect(rest).toEqual(expected);
  });

  test("entries without an id are dropped and the total defaults to the list's length", async () => {
    const { fetcher } = fakeFetch({
      "GET /api/agent/api/sessions": () =>
        json({
          sessions: [
            { session_id: "home", created_at: "2026-01-01T00:00:00Z", last_activity: "2026-01-02T00:00:00Z", message_count: 4 },
            { session_id: "wf-9", message_count: "7", workflow_id: "9" },
            { created_at: "x" },
          ],
        }),
    });
    expect(await createSessionsApi(fetcher).listSessions({ page: 1, perPage: 20 })).toEqual({
      sessions: [
        { session_id: "home", created_at: "2026-01-01T00:00:00Z", last_activity: "2026-01-02T00:00:00Z", message_count: 4 },
        { session_id: "wf-9", created_at: "", last_activity: "", message_count: 7, workflow_id: "9" },
      ],
      total: 2,
    });
  });

  test.each([
    { name: "502", answer: () => json({}, 502), error: "Your chats are loading…" },
    { name: "503", answer: () => json({}, 503), error: "Your chats are loading…" },
    { name: "another status", answer: () => json({ error: "boom" }, 500), error: "Could not load conversations." },
    { name: "no reply", answer: () => Promise.reject(new TypeError("Failed to fetch")), error: "Could not reach assistant. Check your connection and try again." },
    { name: "a failure with its own words", answer: () => Promise.reject(new Error("Your session has ended.")), error: "Your session has ended." },
    { name: "a failure without words", answer: () => Promise.reject(new Error("")), error: "Could not load conversations." },
  ])("a failure ($name) never throws and says why", async ({ answer, error }) => {
    const { fetcher } = fakeFetch({ "GET /api/agent/api/sessions": answer });
    expect(await createSessionsApi(fetcher).listSessions({ page: 1, perPage: 20 })).toEqual({ sessions: [], total: 0, error });
  });
});

describe("changing a thread", () => {
  test.each([
    { status: 200, outcome: "ok" },
    { status: 204, outcome: "ok" },
    { status: 422, outcome: "too_short" },
    { status: 500, outcome: "error" },
  ])("compact answered $status is $outcome", async ({ status, outcome }) => {
    const { fetcher, calls } = fakeFetch({ "POST /api/agent/api/sessions/wf-1/compact": () => new Response(null, { status }) });
    expect(await createSessionsApi(fetcher).compactSession("wf-1")).toBe(outcome);
    expect(calls).toHaveLength(1);
  });

  test("truncate sends the user ordinal and succeeds on 2xx only", async () => {
    const answer = vi.fn(() => new Response(null, { status: 204 }));
    const { fetcher, calls } = fakeFetch({ "POST /api/agent/api/sessions/home/truncate": answer });
    const api = createSessionsApi(fetcher);
    expect(await api.truncateSession("home", 0)).toBe(true);
    expect(JSON.parse(String(calls[0]!.init!.body))).toEqual({ user_ordinal: 0 });
    answer.mockReturnValueOnce(new Response(null, { status: 409 }));
    expect(await api.truncateSession("home", 3)).toBe(false);
  });

  test.each([
    { name: "the copy's id", answer: () => json({ session_id: "fork-1" }), expected: "fork-1" },
    { name: "no id in the reply", answer: () => json({}), expected: null },
    { name: "a failed call", answer: () => json({ session_id: "x" }, 500), expected: null },
    { name: "no reply", answer: () => Promise.reject(new TypeError("Failed to fetch")), expected: null },
  ])("fork gives $name", async ({ answer, expected }) => {
    const { fetcher } = fakeFetch({ "POST /api/agent/api/sessions/home/fork": answer });
    expect(await createSessionsApi(fetcher).forkSession("home")).toBe(expected);
  });

  test("subagent calls say which status they failed with", async () => {
    const { fetcher } = fakeFetch({
      "POST /api/agent/subagents/c%2F1/stop": () => json({}, 409),
      "GET /api/agent/subagents/c%2F1": () => json({}, 404),
      "GET /api/agent/subagents/c2": () => json({ status: "done", result: { text: "Three flights found." } }),
    });
    const api = createSessionsApi(fetcher);
    await expect(api.stopSubagent("c/1")).rejects.toThrow("Could not stop the subagent (409)");
    await expect(api.readSubagent("c/1")).rejects.toThrow("Could not load the subagent (404)");
    expect(await api.readSubagent("c2")).toEqual({ status: "done", text: "Three flights found." });
  });
});
