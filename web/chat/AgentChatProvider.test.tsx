import "fake-indexeddb/auto";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, renderHook, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fakeFetch, json, jwt } from "../platform/testing/fakeFetch";
import { resetVaultAccessToken } from "../platform/http/accessToken";
import { ProfileContext, type ProfileContextValue } from "../account/profiles/profileContext";
import { AgentChatProvider } from "./AgentChatProvider";
import type { SendResult } from "./chatController";
import { useAgentChat } from "./agentChatContext";
import { ConnectionBar } from "./ConnectionBar";
import { ConnectionErrorStrip } from "./ConnectionErrorStrip";
import { FakeSocket } from "./testing/fakeSocket";

let sockets: FakeSocket[];
let online: boolean;

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
  sockets = [];
  online = true;
  vi.stubGlobal(
    "WebSocket",
    class extends FakeSocket {
      constructor(url: string) {
        super(url);
        sockets.push(this);
      }
    },
  );
  vi.spyOn(navigator, "onLine", "get").mockImplementation(() => online);
  resetVaultAccessToken();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function serviceWith(agentStatus: string) {
  return fakeFetch((call) => {
    const path = new URL(call.url).pathname;
    if (path === "/api/auth/vault-token") return json({ token: jwt({ exp: Date.now() / 1000 + 900 }) });
    if (path === "/api/agent/config") return json({ success: true, data: { status: agentStatus } });
    return json({}, 404);
  });
}

function profiles(activeProfileId: string | null, profileEpoch = 0): ProfileContextValue {
  return { activeProfileId, profileEpoch } as ProfileContextValue;
}

function wrapperFor(profile: ProfileContextValue) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return ({ children }: { children?: ReactNode }) => (
    <QueryClientProvider client={queryClient}>
      <ProfileContext.Provider value={profile}>
        <AgentChatProvider>{children}</AgentChatProvider>
      </ProfileContext.Provider>
    </QueryClientProvider>
  );
}

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

/** The chat of a provisioned agent, its socket connected. */
async function connectedChat() {
  serviceWith("active");
  const { result } = renderHook(() => useAgentChat(), { wrapper: wrapperFor(profiles("p1")) });
  await settle();
  await settle();
  act(() => sockets[0].handshake());
  return result;
}

describe("AgentChatProvider", () => {
  test("useAgentChat outside the provider says what is missing", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => renderHook(() => useAgentChat())).toThrow("useAgentChat must be used within AgentChatProvider");
  });

  test.each([
    ["a provisioned agent connects", "active", 1],
    ["an agent not provisioned stays idle", "not_provisioned", 0],
  ])("%s", async (_name, agentStatus, socketCount) => {
    serviceWith(agentStatus);
    const { result } = renderHook(() => useAgentChat(), { wrapper: wrapperFor(profiles("p1")) });
    await settle();
    await settle();
    expect(sockets).toHaveLength(socketCount);
    if (socketCount === 0) {
      expect(result.current.connection.status).toBe("idle");
      return;
    }
    expect(sockets[0].url).toMatch(/^ws:\/\/127\.0\.0\.1:8686\/api\/agent\/ws\/chat\?token=[\w-]+\.[\w-]+\.[\w-]+&session_id=home&tz=/);
    act(() => sockets[0].handshake());
    expect(result.current.connection).toMatchObject({ status: "connected", isConnected: true });
  });

  test("a message sent through the hook goes out and shows as pending until received", async () => {
    const result = await connectedChat();
    let id = "";
    act(() => void (id = result.current.composer.sendMessage("Hi there")!.id));
    expect(result.current.session.pending.map((entry) => entry.id)).toEqual([id]);
    expect(result.current.connection.status).toBe("thinking");
    expect(sockets[0].sentOfType("message")).toEqual([{ type: "message", content: "Hi there", id }]);
    act(() => sockets[0].event({ type: "received", id }));
    expect(result.current.session.pending).toEqual([]);
  });

  test("the composer's text can be set from outside and submitted, even in the same moment", async () => {
    const result = await connectedChat();

    // Nothing to send: nothing goes out and the text stays.
    act(() => result.current.composer.setInput("   "));
    let sent: SendResult | null = null;
    act(() => void (sent = result.current.composer.handleSubmit()));
    expect(sent).toBeNull();
    expect(result.current.composer.input).toBe("   ");

    act(() => result.current.composer.setInput("Plan my week"));
    expect(result.current.composer.input).toBe("Plan my week");
    // A spoken message is set and sent before the screen has drawn it: the new text goes.
    act(() => {
      result.current.composer.setInput("Call mum at six");
      sent = result.current.composer.handleSubmit({ options: { voice: true } });
    });
    expect(sockets[0].sentOfType("message")).toEqual([{ type: "message", content: "Call mum at six", id: sent!.id, voice: true }]);
    expect(result.current.composer.input).toBe("");
    expect(result.current.session.pending.map((entry) => entry.text)).toEqual(["Call mum at six"]);
  });
});

describe("connection indicators", () => {
  function Indicators() {
    return (
      <>
        <ConnectionBar />
        <ConnectionErrorStrip />
      </>
    );
  }

  test("'Connecting…' appears only after two seconds of trouble; the strip offers Reconnect", async () => {
    serviceWith("active");
    render(<Indicators />, { wrapper: wrapperFor(profiles("p1")) });
    await settle();
    await settle();
    act(() => sockets[0].fail());
    expect(screen.queryByText("Connecting…")).toBeNull();
    expect(screen.getByRole("alert").textContent).toContain("Can't reach Velto right now. Trying again…");
    await act(() => vi.advanceTimersByTimeAsync(500));
    // The first retry (at most one second) is connecting again: still no banner before 2 s.
    expect(screen.queryByText("Connecting…")).toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(1_500));
    expect(screen.getByText("Connecting…")).toBeTruthy();

    // Each new attempt clears the error until it fails too.
    act(() => sockets[sockets.length - 1].fail());
    const before = sockets.length;
    fireEvent.click(screen.getByRole("button", { name: "Reconnect" }));
    await settle();
    expect(sockets.length).toBe(before + 1);
    act(() => sockets[sockets.length - 1].handshake());
    expect(screen.queryByText("Connecting…")).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  test("offline shows 'No connection' at once and hides the error strip; back online reconnects", async () => {
    serviceWith("active");
    render(<Indicators />, { wrapper: wrapperFor(profiles("p1")) });
    await settle();
    await settle();
    act(() => sockets[0].handshake());
    online = false;
    act(() => {
      window.dispatchEvent(new Event("offline"));
      sockets[0].fail();
    });
    expect(screen.getByText("No connection")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
    online = true;
    const before = sockets.length;
    act(() => void window.dispatchEvent(new Event("online")));
    await settle();
    expect(sockets.length).toBe(before + 1);
    expect(screen.queryByText("No connection")).toBeNull();
  });
});
