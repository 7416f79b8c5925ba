// The request forms of each area, read against one fake service: what each returns, which
// sentence each failure carries, and which statuses each repeats.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeFetch, json, never, noContent, text, type FetchCall } from "../testing/fakeFetch";
import { captureError } from "../errors/errorCapture";
import { resetVaultAccessToken } from "./accessToken";
import { accountRequest, mcpServerRequest } from "./accountRequest";
import { fetchAgentConfig } from "./agentConfig";
import { agentConfigRequest } from "./agentConfigRequest";
import { agentFetch } from "./agentFetch";
import { dataRequest } from "./dataRequest";
import { checkHealth } from "./health";
import { integrationsRequest } from "./integrationsRequest";
import { signInFetch } from "./signInFetch";
import { vaultRequest } from "./vaultRequest";

vi.mock("../errors/errorCapture", () => ({ captureError: vi.fn() }));

const TOKEN = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln";
const offline = () => Promise.reject(new TypeError("Failed to fetch"));

/** The token route always works; every other call gets `reply`. */
function serve(reply: (call: FetchCall) => Response | Promise<Response>) {
  return fakeFetch((call) => (call.url.endsWith("/api/auth/vault-token") ? json({ token: TOKEN }) : reply(call)));
}
const resourceCalls = (fake: ReturnType<typeof fakeFetch>) =>
  fake.calls.filter((c) => !c.url.endsWith("/api/auth/vault-token"));

beforeEach(() => resetVaultAccessToken());

type Case = [string, () => Promise<unknown>, (call: FetchCall) => Response | Promise<Response>, { value?: unknown; error?: string; status?: number }];

const cases: Case[] = [
  ["vault: 204", () => vaultRequest("/items/1", { method: "DELETE" }), noContent, { value: { success: true } }],
  ["vault: envelope", () => vaultRequest("/items"), () => json({ success: true, data: [1] }), { value: { success: true, data: [1] } }],
  ["vault: service message", () => vaultRequest("/items/x"), () => json({ success: false, error: { code: "NOT_FOUND", message: "Item not found" } }, 404), { error: "Item not found", status: 404 }],
  ["vault: success false on 200", () => vaultRequest("/items"), () => json({ success: false }), { error: "Could not complete vault request.", status: 200 }],
  ["vault: unreadable 500", () => vaultRequest("/items"), () => text("<html>oops</html>", 500), { error: "Could not complete vault request.", status: 500 }],
  ["vault: unreadable 200", () => vaultRequest("/items"), () => text("not json"), { error: "Could not complete vault request.", status: 200 }],
  ["vault: offline", () => vaultRequest("/items"), offline, { error: "Cannot reach your saved items. Check your connection and try again.", status: 0 }],
  ["data: 204", () => dataRequest("/notes/1", { method: "DELETE" }), noContent, { value: { success: true } }],
  ["data: no message", () => dataRequest("/notes"), () => json({ success: false }, 400), { error: "Request failed.", status: 400 }],
  ["data: offline", () => dataRequest("/notes"), offline, { error: "Cannot reach your saved items. Check your connection and try again.", status: 0 }],
  ["agent config: envelope data", () => agentConfigRequest("/workflows"), () => json({ success: true, data: [{ id: "w1" }] }), { value: [{ id: "w1" }] }],
  ["agent config: plain JSON", () => agentConfigRequest("/usage"), () => json({ credits: 3 }), { value: { credits: 3 } }],
  ["agent config: 204", () => agentConfigRequest("/workflows/w1", { method: "DELETE" }), noContent, { value: undefined }],
  ["agent config: success false", () => agentConfigRequest("/settings"), () => json({ success: false }), { error: "Agent config request failed", status: 200 }],
  ["agent config: 404", () => agentConfigRequest("/workflows/gone"), () => json({}, 404), { error: "That is no longer available, or it is not yours to change.", status: 404 }],
  ["agent config: other failure", () => agentConfigRequest("/workflows"), () => text("", 502), { error: "Request failed (502).", status: 502 }],
  ["agent config: service message, trimmed", () => agentConfigRequest("/workflows/w1/activate"), () => json({ error: { message: " Already running " } }, 409), { error: "Already running", status: 409 }],
  ["assistant config: value", () => fetchAgentConfig(), () => json({ success: true, data: { model: "m" } }), { value: { model: "m" } }],
  ["assistant config: 400", () => fetchAgentConfig(), () => json({}, 400), { error: "Select a profile before using the assistant.", status: 400 }],
  ["assistant config: 401", () => fetchAgentConfig(), () => json({}, 401), { error: "Sign in again to use the assistant.", status: 401 }],
  ["assistant config: reply text", () => fetchAgentConfig(), () => text("Agent is restarting", 500), { error: "Agent is restarting", status: 500 }],
  ["assistant config: empty failure", () => fetchAgentConfig(), () => text("", 502), { error: "Failed to fetch assistant config (502)", status: 502 }],
  ["assistant config: offline", () => fetchAgentConfig(), offline, { error: "Could not reach assistant. Check your connection and try again.", status: 0 }],
  ["integrations: 204", () => integrationsRequest("/v1/integrations/x", { method: "DELETE" }), noContent, { value: { success: true } }],
  ["integrations: envelope", () => integrationsRequest("/v1/integrations"), () => json({ success: true, data: [] }), { value: { success: true, data: [] } }],
  ["integrations: no success", () => integrationsRequest("/v1/integrations"), () => json({ data: [] }), { error: "Integrations request failed.", status: 200 }],
  ["integrations: service message", () => integrationsRequest("/v1/integrations"), () => json({ success: false, error: { message: "Slack is down" } }, 502), { error: "Slack is down", status: 502 }],
  ["integrations: unreadable ok reply", () => integrationsRequest("/v1/integrations"), () => text("<html>"), { error: "Unexpected response from integrations.", status: 200 }],
  ["integrations: unreadable failure", () => integrationsRequest("/v1/integrations"), () => text("<html>", 502), { error: "Could not reach integrations. Try again.", status: 502 }],
  ["integrations: offline", () => integrationsRequest("/v1/integrations"), offline, { error: "Could not reach integrations. Check your connection and try again.", status: 0 }],
  ["account: data", () => accountRequest("/channels/whatsapp", {}, "Could not load this connection."), () => json({ success: true, data: { linked: true } }), { value: { linked: true } }],
  ["account: data missing", () => accountRequest("/channels/whatsapp", {}, "Could not load this connection."), () => json({ success: true }), { error: "Could not load this connection.", status: 200 }],
  ["account: service message", () => accountRequest("/devices", { method: "POST", body: "{}" }, "Could not turn on notifications."), () => json({ success: false, error: { message: "Unknown platform" } }, 400), { error: "Unknown platform", status: 400 }],
  ["MCP: caller's text", () => mcpServerRequest("/s1", {}, "Could not load this server."), () => json({}, 500), { error: "Could not load this server.", status: 500 }],
  ["health: ok", () => checkHealth(), () => json({ status: "ok" }), { value: { status: "ok" } }],
  ["health: failure", () => checkHealth(), () => json({ status: "down" }, 503), { error: "Could not reach your saved items.", status: 503 }],
  ["health: unreadable", () => checkHealth(), () => text("<html>"), { error: "Could not reach your saved items.", status: 200 }],
  ["health: offline", () => checkHealth(), offline, { error: "Could not reach your saved items.", status: 0 }],
  ["sign-in: offline", () => signInFetch("/get-session"), offline, { error: "Could not reach sign-in. Check your connection and try again.", status: 0 }],
];

describe("request forms", () => {
  it.each(cases)("%s", async (_name, call, reply, expected) => {
    serve(reply);
    if (expected.error === undefined) {
      expect(await call()).toEqual(expected.value);
    } else {
      const failure = await call().then(
        () => null,
        (error: unknown) => error,
      );
      expect(failure).toMatchObject({ message: expected.error, status: expected.status });
    }
  });
});

describe("request addresses and headers", () => {
  it.each([
    ["vault", () => vaultRequest("/items"), "http://127.0.0.1:8686/v1/vault/items"],
    ["data", () => dataRequest("/notes"), "http://127.0.0.1:8686/v1/data/notes"],
    ["agent config", () => agentConfigRequest("/settings"), "http://127.0.0.1:8686/v1/agent/settings"],
    ["assistant config", () => fetchAgentConfig(), "http://127.0.0.1:8686/api/agent/config"],
    ["agent", () => agentFetch("/api/agent/sessions"), "http://127.0.0.1:8686/api/agent/sessions"],
    ["integrations", () => integrationsRequest("/v1/integrations"), "http://127.0.0.1:8686/v1/integrations"],
    ["account", () => accountRequest("", { method: "DELETE" }, "x"), "http://127.0.0.1:8686/v1/accounts/me"],
    ["MCP", () => mcpServerRequest("/catalogue", {}, "x"), "http://127.0.0.1:8686/v1/mcp-servers/catalogue"],
  ])("%s calls its own base with the access token", async (_name, call, url) => {
    const fake = serve(() => json({ success: true, data: {} }));
    await call();
    const [sent] = resourceCalls(fake);
    expect(sent.url).toBe(url);
    expect(sent.headers.get("Authorization")).toBe(`Bearer ${TOKEN}`);
  });

  it("the health call carries no token", async () => {
    const fake = serve(() => json({ status: "ok" }));
    await checkHealth();
    expect(fake.calls).toHaveLength(1);
    expect(fake.calls[0].headers.has("Authorization")).toBe(false);
  });

  it.each([
    ["a JSON text", '{"name":"a"}', "application/json"],
    ["a file", new Blob(["x"], { type: "text/csv" }), null],
    ["bytes", new Uint8Array([1, 2]), null],
    ["a form", new FormData(), null],
  ])("the vault labels %s as JSON only when it is not raw bytes", async (_name, body, type) => {
    const fake = serve(() => json({ success: true }));
    await vaultRequest("/items", { method: "POST", body });
    const sent = resourceCalls(fake)[0].headers.get("Content-Type");
    if (type === null) expect(sent ?? "").not.toContain("application/json");
    else expect(sent).toBe(type);
  });

  it("keeps a content type the caller chose", async () => {
    const fake = serve(() => json({ success: true }));
    await dataRequest("/notes", { method: "PUT", body: "# note", headers: { "Content-Type": "text/markdown" } });
    expect(resourceCalls(fake)[0].headers.get("Content-Type")).toBe("text/markdown");
  });
});

describe("repeats", () => {
  it("agentFetch resets the token after a 401 and repeats exactly once, handing back the raw reply", async () => {
    const fake = serve(() => json({ error: "no" }, 401));
    const reply = await agentFetch("/api/agent/commands");
    expect(reply.status).toBe(401);
    expect(resourceCalls(fake)).toHaveLength(2);
    expect(fake.callsTo("/api/auth/vault-token")).toHaveLength(2);
  });

  it("the assistant config read does not repeat a 401", async () => {
    const fake = serve(() => json({}, 401));
    await expect(fetchAgentConfig()).rejects.toThrow("Sign in again to use the assistant.");
    expect(resourceCalls(fake)).toHaveLength(1);
  });

  it("the vault waits out an unavailable sign-in service", async () => {
    vi.useFakeTimers();
    try {
      let n = 0;
      const fake = serve(() =>
        ++n === 1 ? json({ success: false, error: { code: "AUTH_UNAVAILABLE" } }, 503) : json({ success: true, data: 1 }),
      );
      const result = vaultRequest("/items");
      await vi.advanceTimersByTimeAsync(1000);
      expect(await result).toEqual({ success: true, data: 1 });
      expect(resourceCalls(fake)).toHaveLength(2);
    } finally {
      vi.useRealTimers();
    }
  });

  it("the assistant config read gives up after 15 seconds", async () => {
    vi.useFakeTimers();
    try {
      serve(never);
      const result = fetchAgentConfig().catch((error: unknown) => error);
      await vi.advanceTimersByTimeAsync(15_000);
      expect(await result).toMatchObject({ message: "Could not reach assistant. Check your connection and try again." });
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("vault failures on the service side", () => {
  afterEach(() => vi.mocked(captureError).mockClear());

  it("reports replies of 500 and above to error capture with the URL, status and code", async () => {
    serve(() => json({ success: false, error: { code: "DB_DOWN", message: "Storage is busy" } }, 503));
    await expect(vaultRequest("/items")).rejects.toThrow("Storage is busy");
    expect(captureError).toHaveBeenCalledWith(expect.anything(), expect.objectContaining({
      url: "http://127.0.0.1:8686/v1/vault/items",
      status: 503,
      code: "DB_DOWN",
    }));
  });

  it("does not report client errors", async () => {
    serve(() => json({ success: false, error: { message: "Name taken" } }, 409));
    await expect(vaultRequest("/items")).rejects.toThrow("Name taken");
    expect(captureError).not.toHaveBeenCalled();
  });
});
