// The composer against a stand-in chat value and a small fake of the service's routes: the
// keys, the commands, the "@" picker and every kind of bad input the user can throw at it.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetVaultAccessToken } from "../../platform/http/accessToken";
import { ProfileContext, type ProfileContextValue } from "../../account/profiles/profileContext";
import { fakeFetch, json, jwt, never, type FetchCall } from "../../platform/testing/fakeFetch";
import { ChatTestProvider, testChatValue, type ChatValueOverrides } from "../testing/ChatTestProvider";
import { useAgentChat, type AgentChatValue } from "../agentChatContext";
import type { ChatStatus } from "../types";
import { Composer } from "./Composer";

const LIMITS = { max_file_bytes: 1000, max_batch_files: 5 };
const COMMANDS = [
  { name: "compact", description: "Make room in the conversation" },
  { name: "copy", description: "Copy the last reply" },
  { name: "memory", description: "Remember something", arg_hint: "<fact>" },
  { name: "deploy", description: "Not one the composer knows" },
];

interface Service {
  limits?: typeof LIMITS;
  commands?: (call: FetchCall) => Response | Promise<Response>;
  items?: unknown[];
  upload?: (call: FetchCall) => Response | Promise<Response>;
}

let online: boolean;

function serve(service: Service = {}) {
  return fakeFetch((call) => {
    const path = new URL(call.url).pathname;
    if (path === "/api/auth/vault-token") return json({ token: jwt({ exp: Date.now() / 1000 + 900 }) });
    if (path === "/health") return json({ success: true, data: { status: "ok", service: "vault", upload: service.limits ?? LIMITS } });
    if (path === "/api/agent/commands") return service.commands ? service.commands(call) : json({ commands: COMMANDS });
    if (path === "/v1/vault/items") return json({ success: true, data: { items: service.items ?? [], total_pages: 1 } });
    if (path === "/v1/agent/contacts") return json({ success: true, data: { contacts: [] } });
    if (path.startsWith("/v1/vault/uploads") && service.upload) return service.upload(call);
    if (path === "/v1/agent/llm") return json({ success: true, data: { provider: "openrouter", model: "x/y", is_default: true } });
    return json({ success: false, error: { message: "Not here." } }, 404);
  });
}

/** `beside`: more of the screen, drawn next to the composer under the same chat. */
function renderComposer(overrides: ChatValueOverrides = {}, beside: ReactNode = null) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const chat: AgentChatValue = testChatValue(overrides);
  const wrap = (value: AgentChatValue, children: ReactNode) => (
    <QueryClientProvider client={queryClient}>
      <ProfileContext.Provider value={{ activeProfileId: "p1", profileEpoch: 1 } as ProfileContextValue}>
        <ChatTestProvider value={value}>{children}</ChatTestProvider>
      </ProfileContext.Provider>
    </QueryClientProvider>
  );
  const drawn = (
    <>
      <Composer />
      {beside}
    </>
  );
  const view = render(wrap(chat, drawn));
  return {
    chat,
    box: () => screen.getByRole("combobox", { name: "Message" }) as HTMLTextAreaElement,
    rerenderWith: (next: ChatValueOverrides) => view.rerender(wrap(testChatValue({ ...overrides, ...next, composer: chat.composer, actions: chat.actions }), drawn)),
  };
}

const settle = async () => {
  for (let i = 0; i < 5; i += 1) await act(() => vi.advanceTimersByTimeAsync(50));
};

function type(box: HTMLTextAreaElement, text: string) {
  if (document.activeElement !== box) act(() => box.focus());
  fireEvent.change(box, { target: { value: text, selectionStart: text.length, selectionEnd: text.length } });
}

const press = (box: HTMLTextAreaElement, key: string, extra: Partial<KeyboardEventInit> = {}) => fireEvent.keyDown(box, { key, ...extra });
const file = (name: string, bytes: number) => new File([new Uint8Array(bytes)], name);

function chooseFiles(files: File[]) {
  const input = document.querySelector('input[type="file"]') as HTMLInputElement;
  fireEvent.change(input, { target: { files } });
}

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  localStorage.clear();
  online = true;
  vi.spyOn(navigator, "onLine", "get").mockImplementation(() => online);
  resetVaultAccessToken();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("typing and sending", () => {
  it("Enter sends the trimmed text and empties the box; Shift+Enter does not send", async () => {
    serve();
    const { chat, box } = renderComposer();
    await settle();
    type(box(), "  hello there  ");
    press(box(), "Enter", { shiftKey: true });
    expect(chat.composer.sendMessage).not.toHaveBeenCalled();
    vi.mocked(chat.composer.sendMessage).mockReturnValue({ id: "msg-1", steered: false });
    press(box(), "Enter");
    expect(chat.composer.sendMessage).toHaveBeenCalledWith("  hello there  ", [], "", []);
    expect(box().value).toBe("");
  });

  it("text set from elsewhere on the screen shows in the box, and Enter sends it", async () => {
    serve();
    let outside: AgentChatValue["composer"] | null = null;
    function Elsewhere() {
      outside = useAgentChat().composer;
      return null;
    }
    const { chat, box } = renderComposer({}, <Elsewhere />);
    await settle();
    act(() => outside!.setInput("Draft the invitation"));
    expect(box().value).toBe("Draft the invitation");
    vi.mocked(chat.composer.sendMessage).mockReturnValue({ id: "msg-1", steered: false });
    press(box(), "Enter");
    expect(chat.composer.sendMessage).toHaveBeenCalledWith("Draft the invitation", [], "", []);
    expect(box().value).toBe("");
    expect(outside!.input).toBe("");
  });

  it("keeps the text when the message could not be taken", async () => {
    serve();
    const { chat, box } = renderComposer();
    await settle();
    type(box(), "keep me");
    press(box(), "Enter");
    expect(chat.composer.sendMessage).toHaveBeenCalled();
    expect(box().value).toBe("keep me");
  });

  it.each<[string, ChatStatus, boolean, string]>([
    ["connected", "connected", true, "Ask anything… @ to reference, / for commands."],
    ["reconnecting after an error", "error", true, "Connecting…"],
    ["while the agent starts", "waiting", false, "Agent starting up…"],
  ])("%s: the box takes text %s", async (_name, status, writable, placeholder) => {
    serve();
    const { box } = renderComposer({ status });
    await settle();
    expect(box().disabled).toBe(!writable);
    expect(box().placeholder).toBe(placeholder);
  });

  it("offline, a message still goes to the outbox with what is typed", async () => {
    online = false;
    serve();
    const { chat, box } = renderComposer({ status: "error" });
    await settle();
    expect(box().placeholder).toBe("Sends when you're back online");
    type(box(), "later is fine");
    vi.mocked(chat.composer.sendMessage).mockReturnValue({ id: "msg-1", steered: false });
    press(box(), "Enter");
    expect(chat.composer.sendMessage).toHaveBeenCalledWith("later is fine", [], "", []);
  });

  it("is the stop button while a turn runs and nothing is typed", async () => {
    serve();
    const { chat, box } = renderComposer({ status: "streaming" });
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Stop response" }));
    expect(chat.actions.stopStreaming).toHaveBeenCalledTimes(1);
    type(box(), "and also this");
    expect(screen.queryByRole("button", { name: "Stop response" })).toBeNull();
    expect(screen.getByRole("button", { name: "Send message" })).toBeTruthy();
  });
});

describe("slash commands", () => {
  it("offers the matching commands the composer knows, and Enter runs the highlighted one", async () => {
    serve();
    const { chat, box } = renderComposer();
    await settle();
    type(box(), "/");
    const menu = screen.getByRole("listbox", { name: "Commands" });
    expect(within(menu).getAllByRole("option").map((option) => option.textContent)).toEqual([
      expect.stringContaining("/compact"),
      expect.stringContaining("/copy"),
      expect.stringContaining("/memory"),
    ]);
    type(box(), "/comp");
    expect(within(screen.getByRole("listbox", { name: "Commands" })).getAllByRole("option")).toHaveLength(1);
    press(box(), "Enter");
    expect(chat.actions.compactThread).toHaveBeenCalledTimes(1);
    expect(box().value).toBe("");
    expect(chat.composer.sendMessage).not.toHaveBeenCalled();
  });

  it("a command that needs an argument waits for it", async () => {
    serve();
    const { chat, box } = renderComposer();
    await settle();
    type(box(), "/memory");
    press(box(), "Enter");
    expect(box().value).toBe("/memory ");
    expect(chat.composer.sendMessage).not.toHaveBeenCalled();
    type(box(), "/memory I take my tea black");
    press(box(), "Enter");
    expect(chat.composer.sendMessage).toHaveBeenCalledWith("Remember this: I take my tea black");
  });

  it("runs a typed command even after the menu was dismissed", async () => {
    serve();
    const { chat, box } = renderComposer();
    await settle();
    type(box(), "/compact");
    press(box(), "Escape");
    expect(screen.queryByRole("listbox", { name: "Commands" })).toBeNull();
    press(box(), "Enter");
    expect(chat.actions.compactThread).toHaveBeenCalledTimes(1);
  });

  it("without the service's commands, a typed command goes out as text", async () => {
    serve({ commands: () => json({ success: false }, 500) });
    const { chat, box } = renderComposer();
    await settle();
    type(box(), "/compact");
    expect(screen.queryByRole("listbox", { name: "Commands" })).toBeNull();
    vi.mocked(chat.composer.sendMessage).mockReturnValue({ id: "msg-1", steered: false });
    press(box(), "Enter");
    expect(chat.actions.compactThread).not.toHaveBeenCalled();
    expect(chat.composer.sendMessage).toHaveBeenCalledWith("/compact", [], "", []);
  });
});

describe("the @ picker", () => {
  const items = (count: number, name = (i: number) => `file ${i}.txt`) =>
    Array.from({ length: count }, (_, i) => ({ id: `01JFQ7W8N3V2ZC0R8B5Y1KX${String(i).padStart(3, "0")}`, name: name(i), kind: "file", updated_at: "" }));

  it.each<[string, number, boolean]>([
    ["a full page of 100 may hide more", 100, true],
    ["99 is everything there is", 99, false],
  ])("%s", async (_name, count, hint) => {
    serve({ items: items(count) });
    const { box } = renderComposer();
    await settle();
    type(box(), "@file");
    await settle();
    expect(screen.getAllByRole("option")).toHaveLength(count);
    expect(screen.queryByText("Showing the 100 most recent files. Search to narrow it down.") !== null).toBe(hint);
  });

  it("judges 'may be more' on what the service sent, not on the names left after filtering", async () => {
    serve({ items: items(100, (i) => (i < 2 ? `plan ${i}.md` : `other ${i}.md`)) });
    const { box } = renderComposer();
    await settle();
    type(box(), "@plan");
    await settle();
    expect(screen.getAllByRole("option")).toHaveLength(2);
    expect(screen.getByText("Showing the 100 most recent files. Search to narrow it down.")).toBeTruthy();
  });

  it("picking two files through one @ keeps the picker open and attaches both", async () => {
    serve({ items: items(3) });
    const { chat, box } = renderComposer();
    await settle();
    type(box(), "see @");
    await settle();
    press(box(), "Enter");
    expect(box().value).toBe("see ");
    press(box(), "ArrowDown");
    press(box(), "Enter");
    expect(screen.getByRole("list", { name: "Attachments" }).querySelectorAll("li")).toHaveLength(2);
    vi.mocked(chat.composer.sendMessage).mockReturnValue({ id: "msg-1", steered: false });
    press(box(), "Escape");
    press(box(), "Enter");
    const [, references] = vi.mocked(chat.composer.sendMessage).mock.calls[0];
    expect(references?.map((reference) => reference.name)).toEqual(["file 0.txt", "file 1.txt"]);
    expect(screen.queryByRole("list", { name: "Attachments" })).toBeNull();
  });
});

describe("bad input", () => {
  it("a file over the Vault's limit is refused with a sentence and the text stays", async () => {
    serve();
    const { box } = renderComposer();
    await settle();
    type(box(), "please read this");
    chooseFiles([file("huge.bin", LIMITS.max_file_bytes + 1)]);
    expect(screen.getByText("huge.bin: Exceeds 1000 B limit.")).toBeTruthy();
    expect(screen.queryByRole("list", { name: "Attachments" })).toBeNull();
    expect(box().value).toBe("please read this");
  });

  it("dropping 50 files takes as many as one batch allows and says so", async () => {
    serve({ upload: never });
    const { box } = renderComposer();
    await settle();
    chooseFiles(Array.from({ length: 50 }, (_, i) => file(`f${i}.txt`, 3)));
    await settle();
    expect(screen.getByRole("list", { name: "Attachments" }).querySelectorAll("li")).toHaveLength(LIMITS.max_batch_files);
    expect(screen.getByText("Only the first 5 files were added: you can attach up to 5 at once.")).toBeTruthy();
    // Online with uploads running: nothing goes out yet.
    type(box(), "with files");
    expect((screen.getByRole("button", { name: "Send message" }) as HTMLButtonElement).disabled).toBe(true);
    expect(box().placeholder).toBe("Uploading attachment…");
  });

  it("an upload that fails halfway shows why, offers Retry and keeps the text", async () => {
    serve({
      upload: (call) => {
        const path = new URL(call.url).pathname;
        if (path === "/v1/vault/uploads") {
          return json({ success: true, data: { id: "u1", status: "pending", file_name: "a.txt", file_size: 8, chunk_size: 4, total_chunks: 2, chunks_received: [], progress_pct: 0 } });
        }
        if (path === "/v1/vault/uploads/u1/chunks/0") {
          return json({ success: true, data: { id: "u1", status: "pending", file_name: "a.txt", file_size: 8, chunk_size: 4, total_chunks: 2, chunks_received: [0], progress_pct: 50 } });
        }
        return json({ success: false, error: { message: "The upload was interrupted. Try again." } }, 500);
      },
    });
    const { box } = renderComposer();
    await settle();
    type(box(), "see attached");
    chooseFiles([file("a.txt", 8)]);
    await settle();
    await settle();
    const row = screen.getByRole("list", { name: "Attachments" }).querySelector("li")!;
    expect(row.getAttribute("data-phase")).toBe("error");
    expect(within(row).getByText("The upload was interrupted. Try again.")).toBeTruthy();
    expect(within(row).getByRole("button", { name: "Retry" })).toBeTruthy();
    expect(box().value).toBe("see attached");
  });

  it("offline, a file not yet uploaded goes with the message and leaves the list", async () => {
    online = false;
    serve();
    const { chat } = renderComposer({ status: "error" });
    await settle();
    const held = file("later.txt", 3);
    chooseFiles([held]);
    const send = screen.getByRole("button", { name: "Send message" }) as HTMLButtonElement;
    expect(send.disabled).toBe(false);
    vi.mocked(chat.composer.sendMessage).mockReturnValue({ id: "msg-1", steered: false });
    fireEvent.click(send);
    expect(chat.composer.sendMessage).toHaveBeenCalledWith("", [], "", [held]);
    expect(screen.queryByRole("list", { name: "Attachments" })).toBeNull();
  });

  it.each<[string, number, boolean]>([
    ["the Vault takes it: it goes as a text file", 10 * 1024 * 1024, true],
    ["the Vault would refuse it: it goes into the box", 1000, false],
  ])("a 5 MB paste, %s; nothing is lost", async (_name, maxBytes, asFile) => {
    serve({ upload: never, limits: { max_file_bytes: maxBytes, max_batch_files: 5 } });
    const { box } = renderComposer();
    await settle();
    const pasted = "x".repeat(5 * 1024 * 1024);
    type(box(), "before ");
    fireEvent.paste(box(), { clipboardData: { files: [], getData: () => pasted } });
    await settle();
    const rows = screen.queryByRole("list", { name: "Attachments" })?.querySelectorAll("li") ?? [];
    expect(rows.length).toBe(asFile ? 1 : 0);
    expect(box().value).toBe(asFile ? "before " : `before ${pasted}`);
    expect(screen.queryByText("That paste is long, so it was attached as a text file.") !== null).toBe(asFile);
  });
});

describe("drafts", () => {
  it("restores each thread's draft when the user comes back to it", async () => {
    serve();
    const { box, rerenderWith } = renderComposer({ session: { activeSessionId: "a", openCounter: 1 } });
    await settle();
    type(box(), "for a");
    rerenderWith({ session: { activeSessionId: "b", openCounter: 2 } });
    expect(box().value).toBe("");
    rerenderWith({ session: { activeSessionId: "a", openCounter: 3 } });
    expect(box().value).toBe("for a");
    expect(localStorage.getItem("velto-chat-draft:a")).toBe("for a");
  });
});
