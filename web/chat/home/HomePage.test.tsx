// Home around the composer: greeting or conversation, the error strips, incognito, the
// thread and prompt other screens hand over, and Esc for stopping a reply.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { initialAppState, useAppStore } from "../../navigation/appStore";
import { resetVaultAccessToken } from "../../platform/http/accessToken";
import { ProfileContext, type ProfileContextValue } from "../../account/profiles/profileContext";
import { fakeFetch, json, jwt } from "../../platform/testing/fakeFetch";
import { ChatTestProvider, testChatValue, type ChatValueOverrides } from "../transcript/view/testing/ChatTestProvider";
import type { AgentChatValue } from "../agentChatContext";
import HomePage from "./HomePage";
import { SUGGESTIONS } from "./Suggestions";

function renderHome(overrides: ChatValueOverrides = {}) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const chat = testChatValue({ session: { activeSessionId: "home" }, ...overrides });
  const page = (value: AgentChatValue) => (
    <QueryClientProvider client={queryClient}>
      <ProfileContext.Provider value={{ activeProfileId: "p1", profileEpoch: 1 } as ProfileContextValue}>
        <ChatTestProvider value={value}>
          <HomePage />
        </ChatTestProvider>
      </ProfileContext.Provider>
    </QueryClientProvider>
  );
  const view = render(page(chat));
  return {
    chat,
    rerenderWith: (next: ChatValueOverrides) =>
      view.rerender(page(testChatValue({ ...overrides, ...next, composer: chat.composer, actions: chat.actions }))),
  };
}

const box = () => screen.getByRole("combobox", { name: "Message" }) as HTMLTextAreaElement;
const settle = () => act(() => vi.advanceTimersByTimeAsync(50));

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  localStorage.clear();
  useAppStore.setState(initialAppState);
  resetVaultAccessToken();
  fakeFetch((call) => {
    const path = new URL(call.url).pathname;
    if (path === "/api/auth/vault-token") return json({ token: jwt({ exp: Date.now() / 1000 + 900 }) });
    if (path === "/health") return json({ success: true, data: { upload: { max_file_bytes: 1000, max_batch_files: 5 } } });
    return json({ success: false }, 404);
  });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("greeting or conversation", () => {
  it("an empty thread greets and offers three suggestions that send themselves", async () => {
    const { chat } = renderHome();
    await settle();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toMatch(/^(Up late|Good (morning|afternoon|evening))/);
    const chips = SUGGESTIONS.slice(0, 3).map((text) => screen.getByRole("button", { name: text }));
    expect(screen.queryByRole("button", { name: SUGGESTIONS[3] })).toBeNull();
    fireEvent.click(chips[0]);
    expect(chat.composer.sendMessage).toHaveBeenCalledWith(SUGGESTIONS[0]);
  });

  it("suggestions wait while the connection is down", async () => {
    renderHome({ status: "error" });
    await settle();
    expect((screen.getByRole("button", { name: SUGGESTIONS[0] }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("a thread with messages shows the conversation instead of the greeting", async () => {
    renderHome({ session: { activeSessionId: "home", messages: [{ id: "m1", role: "user", content: "hi", createdAt: 1 }] } });
    await settle();
    expect(screen.queryByRole("heading", { level: 1 })).toBeNull();
    expect(screen.getByRole("region", { name: "Conversation" })).toBeTruthy();
    expect(localStorage.getItem("velto:home-has-chat:p1")).toBe("true");
  });
});

describe("the first message", () => {
  it("turns the greeting into the conversation without losing the composer's state", async () => {
    const { chat, rerenderWith } = renderHome();
    await settle();
    vi.mocked(chat.composer.sendMessage).mockReturnValue({ id: "msg-1", steered: false });
    fireEvent.change(box(), { target: { value: "first words" } });
    fireEvent.keyDown(box(), { key: "Enter" });
    rerenderWith({ session: { activeSessionId: "home", messages: [{ id: "msg-1", role: "user", content: "first words", createdAt: 1 }] } });
    expect(screen.getByRole("region", { name: "Conversation" })).toBeTruthy();
    expect(box().value).toBe("");
    await settle();
    expect(localStorage.getItem("velto-chat-draft:home")).toBeNull();
  });
});

describe("errors", () => {
  it("a failed switch offers Retry and Dismiss, and hides the conversation list's error", async () => {
    const { chat } = renderHome({ session: { switchError: "Could not load conversation.", sessionsError: "Could not load conversations." } });
    await settle();
    expect(screen.queryByText("Could not load conversations.")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(chat.actions.retrySwitchSession).toHaveBeenCalledTimes(1);
    expect(chat.actions.dismissSwitchSessionError).toHaveBeenCalledTimes(1);
  });

  it.each<[string, number]>([
    ["on the greeting", 0],
    ["under the transcript", 1],
  ])("a failed switch is told once %s", async (_name, messageCount) => {
    const messages = Array.from({ length: messageCount }, (_, i) => ({ id: `m${i}`, role: "user" as const, content: "hi", createdAt: i }));
    renderHome({ session: { activeSessionId: "home", messages, switchError: "Could not load conversation." } });
    await settle();
    expect(await screen.findAllByText("Could not load conversation.")).toHaveLength(1);
  });

  it("the conversation list's error offers Retry when nothing else is wrong", async () => {
    const { chat } = renderHome({ session: { sessionsError: "Your chats are loading…" } });
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(chat.actions.refreshSessions).toHaveBeenCalledTimes(1);
  });
});

describe("opening home", () => {
  it("opens the standing conversation", async () => {
    const { chat } = renderHome();
    await settle();
    expect(chat.actions.openStandingThread).toHaveBeenCalledTimes(1);
    expect(chat.actions.switchSession).not.toHaveBeenCalled();
  });

  it("places a handed-over prompt in the thread it opens, across the thread change", async () => {
    useAppStore.setState({ pendingHomeThread: "wf-42", pendingHomePrompt: "Draft an invite for Priya" });
    const { chat, rerenderWith } = renderHome({ session: { activeSessionId: "home", openCounter: 1 } });
    await settle();
    expect(chat.actions.switchSession).toHaveBeenCalledWith("wf-42");
    expect(chat.actions.openStandingThread).not.toHaveBeenCalled();
    rerenderWith({ session: { activeSessionId: "wf-42", openCounter: 2 } });
    expect(box().value).toBe("Draft an invite for Priya");
    expect(useAppStore.getState().pendingHomePrompt).toBeNull();
  });

  it("keeps a handed-over prompt while a fresh standing conversation gets its id", async () => {
    useAppStore.setState({ pendingHomePrompt: "Invite Sam" });
    const { chat, rerenderWith } = renderHome({ session: { activeSessionId: "ch-7", openCounter: 1 } });
    await settle();
    expect(chat.actions.openStandingThread).toHaveBeenCalledTimes(1);
    rerenderWith({ session: { activeSessionId: null, openCounter: 2 } });
    rerenderWith({ session: { activeSessionId: "home", openCounter: 2 } });
    expect(box().value).toBe("Invite Sam");
    expect(localStorage.getItem("velto-chat-draft:ch-7")).toBeNull();
  });

  it("puts the prompt straight in when home is already the open thread, and focuses it", async () => {
    useAppStore.setState({ pendingHomePrompt: "Plan my week" });
    renderHome();
    await settle();
    expect(box().value).toBe("Plan my week");
    expect(document.activeElement).toBe(box());
  });
});

describe("incognito", () => {
  it("marks the window while it lasts and offers the way out", async () => {
    const { chat } = renderHome({ session: { activeSessionId: null, incognito: true } });
    await settle();
    expect(document.documentElement.classList.contains("velto-incognito")).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Exit incognito" }));
    expect(chat.actions.openStandingThread).toHaveBeenCalled();
    cleanup();
    expect(document.documentElement.classList.contains("velto-incognito")).toBe(false);
  });
});

describe("Esc stops a running reply", () => {
  it.each<[string, () => Element, boolean]>([
    ["from the page", () => document.body, true],
    ["not while typing in the box", () => box(), false],
  ])("%s", async (_name, target, stops) => {
    const { chat } = renderHome({ status: "streaming" });
    await settle();
    fireEvent.keyDown(target(), { key: "Escape" });
    expect(vi.mocked(chat.actions.stopStreaming).mock.calls.length).toBe(stops ? 1 : 0);
  });

  it("not while a dialog is open", async () => {
    const { chat } = renderHome({ status: "streaming" });
    await settle();
    const dialog = document.createElement("div");
    dialog.setAttribute("role", "dialog");
    dialog.setAttribute("aria-modal", "true");
    document.body.append(dialog);
    fireEvent.keyDown(document.body, { key: "Escape" });
    dialog.remove();
    expect(chat.actions.stopStreaming).not.toHaveBeenCalled();
  });
});
