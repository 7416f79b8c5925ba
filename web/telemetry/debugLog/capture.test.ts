// The console, fetch and WebSocket wrappers, each on a stand-in target so nothing global changes.
import { describe, expect, test, vi } from "vitest";
import { captureConsole } from "./consoleCapture";
import { captureFetch } from "./fetchCapture";
import type { RecordedFields } from "./pipeline";
import { captureWebSocket } from "./socketCapture";

function recorder() {
  const recorded: RecordedFields[] = [];
  return { recorded, record: (fields: RecordedFields) => void recorded.push(fields) };
}

describe("console", () => {
  function fakeConsole() {
    const seen: unknown[][] = [];
    const make = () => (...args: unknown[]) => void seen.push(args);
    return { seen, target: { log: make(), info: make(), warn: make(), error: make(), debug: make() } as unknown as Console };
  }

  test("every level still reaches the real console and is recorded with its level", () => {
    const { seen, target } = fakeConsole();
    const { recorded, record } = recorder();
    captureConsole(target, record, () => true);
    target.log("a");
    target.info("b");
    target.warn("c");
    target.error("d");
    target.debug("e");
    expect(seen).toEqual([["a"], ["b"], ["c"], ["d"], ["e"]]);
    expect(recorded.map((fields) => fields.kind === "log" && [fields.level, fields.message])).toEqual([
      ["log", "a"], ["info", "b"], ["warn", "c"], ["error", "d"], ["debug", "e"],
    ]);
  });

  test.each<[string, unknown[], string]>([
    ["texts joined by spaces", ["[chat]", "socket", "open"], "[chat] socket open"],
    ["numbers, null, booleans and objects as JSON", [1, null, true, { a: [1, 2] }], '1 null true {"a":[1,2]}'],
    ["undefined and functions as their text", [undefined, function named() {}], "undefined function named() {}"],
    ["a cycle falls back to the text form", [(() => { const o: Record<string, unknown> = {}; o.self = o; return o; })()], "[object Object]"],
    ["secret fields and token addresses are masked", [{ token: "abc", id: 1 }, "GET http://h/f?token=abc"], '{"token":"***","id":1} GET http://h/f?token=***'],
  ])("%s", (_, args, message) => {
    const { target } = fakeConsole();
    const { recorded, record } = recorder();
    captureConsole(target, record, () => true);
    target.log(...args);
    expect(recorded).toEqual([{ kind: "log", level: "log", message }]);
  });

  test("an error is recorded as its stack, or its message without one", () => {
    const { target } = fakeConsole();
    const { recorded, record } = recorder();
    captureConsole(target, record, () => true);
    const withStack = new Error("boom");
    const withoutStack = new Error("quiet");
    withoutStack.stack = "";
    target.error("failed:", withStack, withoutStack);
    expect(recorded[0]).toMatchObject({ message: `failed: ${withStack.stack} quiet` });
  });

  test("with debug mode off the message is not even built", () => {
    const { target } = fakeConsole();
    const record = vi.fn();
    captureConsole(target, record, () => false);
    const toJSON = vi.fn(() => "x");
    target.warn({ toJSON });
    expect(record).not.toHaveBeenCalled();
    expect(toJSON).not.toHaveBeenCalled();
  });
});

describe("fetch", () => {
  function fakeFetch(reply: () => Promise<Response>) {
    let clock = 0;
    const target = {
      fetch: vi.fn(async () => {
        clock += 12.3456;
        return reply();
      }) as unknown as typeof fetch,
      location: { href: "velto://app/index.html" } as Location,
    };
    const { recorded, record } = recorder();
    const original = target.fetch;
    captureFetch(target, record, () => true, () => clock);
    return { target, recorded, original };
  }

  test.each<[string, number, string, "success" | "error", string]>([
    ["200 with its text", 200, "OK", "success", "OK"],
    ["a redirect status counts as success", 304, "Not Modified", "success", "Not Modified"],
    ["an opaque reply (status 0) counts as success", 0, "", "success", "HTTP 0"],
    ["404 without a text", 404, "", "error", "HTTP 404"],
    ["503", 503, "Service Unavailable", "error", "Service Unavailable"],
  ])("%s", async (_, status, statusText, outcome, message) => {
    const response = { status, statusText } as Response;
    const { target, recorded } = fakeFetch(async () => response);
    await expect(target.fetch("/v1/vault?token=abc", { method: "post" })).resolves.toBe(response);
    expect(recorded).toEqual([
      { kind: "network-request", transport: "http", url: "velto://app/v1/vault?token=***", method: "POST", status, outcome, message, durationMs: 12.35 },
    ]);
  });

  test("a thrown fetch records the error without a status and still throws it", async () => {
    const failure = new TypeError("Load failed");
    const { target, recorded } = fakeFetch(async () => Promise.reject(failure));
    await expect(target.fetch(new URL("http://127.0.0.1:8686/health"))).rejects.toBe(failure);
    expect(recorded).toEqual([
      { kind: "network-request", transport: "http", url: "http://127.0.0.1:8686/health", method: "GET", outcome: "error", message: "Load failed", durationMs: 12.35 },
    ]);
  });

  test("a Request object gives its own address and method", async () => {
    const { target, recorded, original } = fakeFetch(async () => ({ status: 204, statusText: "No Content" }) as Response);
    const request = new Request("http://h/v1/items/1?token=t", { method: "DELETE" });
    await target.fetch(request);
    expect(original).toHaveBeenCalledWith(request, undefined);
    expect(recorded[0]).toMatchObject({ url: "http://h/v1/items/1?token=***", method: "DELETE", status: 204 });
  });
});

describe("WebSocket", () => {
  class FakeSocket extends EventTarget {
    url: string;
    constructor(url: string | URL) {
      super();
      this.url = new URL(url, "http://page/").href;
    }
  }

  function recordedSockets() {
    const target = { WebSocket: FakeSocket as unknown as typeof WebSocket };
    const { recorded, record } = recorder();
    let clock = 0;
    captureWebSocket(target, record, () => (clock += 5));
    return { target, recorded };
  }

  const close = (code: number, reason: string, wasClean: boolean) => Object.assign(new Event("close"), { code, reason, wasClean });

  test("open, error and close are recorded with the token masked; the socket is still a socket", () => {
    const { target, recorded } = recordedSockets();
    const socket = new target.WebSocket("ws://127.0.0.1:8686/api/agent/ws/chat?token=a.b.c&session_id=home");
    expect(socket).toBeInstanceOf(FakeSocket);
    socket.dispatchEvent(new Event("open"));
    socket.dispatchEvent(new Event("error"));
    socket.dispatchEvent(close(1006, "", false));
    const url = "ws://127.0.0.1:8686/api/agent/ws/chat?token=***&session_id=home";
    expect(recorded).toEqual([
      { kind: "network-request", transport: "websocket", url, method: "WS", outcome: "success", message: "connected", durationMs: 5 },
      { kind: "network-request", transport: "websocket", url, method: "WS", outcome: "error", message: "connection error", durationMs: 10 },
      { kind: "network-request", transport: "websocket", url, method: "WS", outcome: "error", status: 1006, message: "closed unexpectedly", durationMs: 15 },
    ]);
  });

  test.each<[string, number, string, boolean, string, "success" | "error"]>([
    ["a clean close without a reason", 1000, "", true, "closed", "success"],
    ["a reason is trimmed", 4001, "  token expired \n", true, "token expired", "success"],
    ["an unclean close with a reason", 1011, "server error", false, "server error", "error"],
  ])("%s", (_, code, reason, wasClean, message, outcome) => {
    const { target, recorded } = recordedSockets();
    new target.WebSocket("ws://h/s").dispatchEvent(close(code, reason, wasClean));
    expect(recorded[0]).toMatchObject({ status: code, message, outcome });
  });
});
