import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, test, vi } from "vitest";
import type { ApprovalRequest, ChatMessage, QuestionSet } from "../../types";
import { ChatTestProvider, testChatValue, type ChatValueOverrides } from "../../testing/ChatTestProvider";
import { assistant, user } from "./testing/messages";
import { Transcript } from "./Transcript";
import { VERBOSE_MODE_KEY } from "./verboseMode";

afterEach(() => {
  cleanup();
  localStorage.clear();
});

function show(messages: ChatMessage[], overrides: ChatValueOverrides = {}) {
  const value = testChatValue({ ...overrides, session: { messages, ...overrides.session } });
  const view = render(
    <ChatTestProvider value={value}>
      <Transcript />
    </ChatTestProvider>,
  );
  const conversation = () => within(screen.getByRole("list", { name: "Messages" }));
  return { value, view, conversation };
}

const oneQuestion: QuestionSet = {
  questions: [{ question: "Which day?", options: [{ label: "Monday" }, { label: "Tuesday", recommended: true }] }],
};

describe("what each message is drawn as", () => {
  test("markers: compaction, the summary that replaced it, self-started work, and hidden confirmations", async () => {
    const { conversation } = show([
      user("Compact this conversation."),
      assistant("Here is the conversation so far, compacted:\nWe planned the trip to Lisbon."),
      user("I've connected my Gmail."),
      assistant("Picked this up on my own — Your flight moved\nI found a later one.", { createdAt: Date.UTC(2026, 0, 5, 9, 30) }),
    ]);
    const list = conversation();
    expect(list.getByRole("separator", { name: "Conversation compacted" })).toBeTruthy();
    expect(list.queryByText(/I've connected my/)).toBeNull();
    expect(list.queryByText(/Picked this up on my own/)).toBeNull();
    expect(list.getByText("Velto")).toBeTruthy();
    expect(list.getByText("Your flight moved")).toBeTruthy();
    expect(list.getByText("I found a later one.")).toBeTruthy();

    expect(list.queryByText("We planned the trip to Lisbon.")).toBeNull();
    await userEvent.click(list.getByRole("button", { name: "View the summary" }));
    expect(list.getByText("We planned the trip to Lisbon.")).toBeTruthy();
    expect(list.getByRole("button", { name: "Hide the summary" })).toBeTruthy();
  });

  test("only a turn's answer has the footer, and a settled answer shows its summary first", async () => {
    const { conversation } = show([
      user("Tell me about it"),
      assistant("Let me look."),
      assistant("", { tools: [{ id: "t1", name: "recall", status: "done" }] }),
      assistant("The long reply with every detail.", { summary: "Short form." }),
    ]);
    const list = conversation();
    expect(list.getAllByRole("button", { name: "Copy message" })).toHaveLength(1);
    expect(list.getByText("Let me look.")).toBeTruthy();
    expect(list.getByText("Short form.")).toBeTruthy();
    expect(list.queryByText("The long reply with every detail.")).toBeNull();
    await userEvent.click(list.getByRole("button", { name: "Show full" }));
    expect(list.getByText("The long reply with every detail.")).toBeTruthy();
    expect(list.getByRole("button", { name: "Show less" })).toBeTruthy();
  });

  test("reasoning is shown in verbose mode only", () => {
    const messages = [user("Hi"), assistant("Hello!", { reasoning: "They greeted me." })];
    const quiet = show(messages);
    expect(quiet.conversation().queryByRole("button", { name: /Thought/ })).toBeNull();
    quiet.view.unmount();

    localStorage.setItem(VERBOSE_MODE_KEY, "true");
    const verbose = show(messages);
    expect(verbose.conversation().getByRole("button", { name: /Thought/ })).toBeTruthy();
  });
});

describe("figures and reading aloud", () => {
  const meta = { inputTokens: 15_000, cachedInputTokens: 2_655, outputTokens: 420, elapsedMs: 4_200, historyUsed: 37.4 };
  const figures = "12.3k in / 420 out · 4.2s · 37% of context";

  test.each<[string, boolean, ChatValueOverrides["status"], number]>([
    ["verbose, settled: under the last reply only", true, "connected", 1],
    ["not verbose: none", false, "connected", 0],
    ["verbose while streaming: none", true, "streaming", 0],
  ])("turn figures, %s", (_case, verbose, status, count) => {
    if (verbose) localStorage.setItem(VERBOSE_MODE_KEY, "true");
    show([user("One"), assistant("First reply"), user("Two"), assistant("Second reply")], { status, connection: { turnMeta: meta } });
    expect(screen.queryAllByText(figures)).toHaveLength(count);
  });

  test("read aloud speaks the reply as plain text in short pieces, and stops on request", async () => {
    const spoken: string[] = [];
    const synth = { speak: vi.fn((utterance: { text: string }) => spoken.push(utterance.text)), cancel: vi.fn() };
    vi.stubGlobal("speechSynthesis", synth);
    vi.stubGlobal(
      "SpeechSynthesisUtterance",
      class {
        onend: (() => void) | null = null;
        onerror: (() => void) | null = null;
        constructor(readonly text: string) {}
      },
    );
    const long = `${"A sentence that goes on for a while. ".repeat(8)}`.trim();
    show([user("Read it"), assistant(`# Title\n\nSee **this** [link](https://example.com).\n\n${long}`)]);
    await userEvent.click(screen.getByRole("button", { name: "Read aloud" }));
    expect(synth.cancel).toHaveBeenCalled();
    expect(spoken[0].startsWith("Title See this link. A sentence")).toBe(true);
    expect(spoken.length).toBeGreaterThan(1);
    expect(spoken.every((piece) => piece.length <= 220)).toBe(true);
    await userEvent.click(screen.getByRole("button", { name: "Stop reading" }));
    expect(synth.cancel).toHaveBeenCalledTimes(2);
    expect(screen.getByRole("button", { name: "Read aloud" })).toBeTruthy();
  });
});

describe("the user's messages", () => {
  test("a pending message says it is not sent yet and can be taken back, not edited", async () => {
    const { value, conversation } = show([user("Sent", { id: "m1" }), user("Waiting", { id: "m2", pending: true })]);
    const list = conversation();
    expect(list.getAllByRole("img", { name: "Not sent yet" })).toHaveLength(1);
    expect(list.getAllByRole("button", { name: "Edit and resend" })).toHaveLength(1);
    await userEvent.click(list.getByRole("button", { name: "Don't send" }));
    expect(value.composer.discardMessage).toHaveBeenCalledWith("m2");
  });

  test.each<[string, ChatValueOverrides]>([
    ["while a turn runs", { status: "thinking" }],
    ["while switching threads", { session: { switching: true } }],
    ["while compacting", { session: { compacting: true } }],
  ])("no editing %s", (_case, overrides) => {
    const { conversation } = show([user("Hello"), assistant("Hi")], overrides);
    expect(conversation().queryByRole("button", { name: "Edit and resend" })).toBeNull();
    expect(conversation().queryByRole("button", { name: "Delete from here" })).toBeNull();
  });

  test("sending an edit cuts the thread at the message, then sends the new text with its attachments", async () => {
    const attachments = [{ itemId: "i1", name: "plan.pdf", kind: "file" }];
    const truncateThread = vi.fn(async () => true);
    const { value, conversation } = show(
      [user("First", { id: "m1" }), assistant("Ok"), user("Second", { id: "m2", attachments })],
      { actions: { truncateThread } },
    );
    await userEvent.click(conversation().getAllByRole("button", { name: "Edit and resend" })[1]);
    const box = screen.getByLabelText("Edit your message");
    expect((box as HTMLTextAreaElement).value).toBe("Second");
    await userEvent.clear(box);
    expect((screen.getByRole("button", { name: "Send" }) as HTMLButtonElement).disabled).toBe(true);
    await userEvent.type(box, "Second, better");
    await userEvent.click(screen.getByRole("button", { name: "Send" }));
    expect(truncateThread).toHaveBeenCalledWith(1, "m2");
    expect(value.composer.sendMessage).toHaveBeenCalledWith("Second, better", attachments);
    expect(screen.queryByLabelText("Edit your message")).toBeNull();
  });

  test("a refused edit keeps the box open with what was typed and sends nothing", async () => {
    const truncateThread = vi.fn(async () => false);
    const { value } = show([user("Only", { id: "m1" })], { actions: { truncateThread } });
    fireEvent.doubleClick(screen.getByText("Only"));
    const box = screen.getByLabelText("Edit your message");
    await userEvent.type(box, " more");
    await userEvent.click(screen.getByRole("button", { name: "Send" }));
    expect(truncateThread).toHaveBeenCalledWith(0, "m1");
    expect(value.composer.sendMessage).not.toHaveBeenCalled();
    expect((screen.getByLabelText("Edit your message") as HTMLTextAreaElement).value).toBe("Only more");
  });

  test("deleting from a message asks first, then cuts the thread there", async () => {
    const { value, conversation } = show([user("One", { id: "m1" }), assistant("Ok"), user("Two", { id: "m2" })]);
    await userEvent.click(conversation().getAllByRole("button", { name: "Delete from here" })[1]);
    const dialog = screen.getByRole("alertdialog");
    expect(within(dialog).getByText("This message and everything after it will be removed from the conversation.")).toBeTruthy();
    await userEvent.click(within(dialog).getByRole("button", { name: "Delete" }));
    expect(value.actions.truncateThread).toHaveBeenCalledWith(1, "m2");
  });
});

describe("questions and what waits for the user", () => {
  const asked = assistant("", { tools: [{ id: "t", name: "ask_user", status: "done" }], asks: [oneQuestion] });

  test("a question of the turn that ended is answered in the panel; the reply only says it asked", () => {
    const { conversation } = show([user("Book a table"), asked]);
    expect(conversation().getByText("Question asked")).toBeTruthy();
    const panel = screen.getByRole("region", { name: "Waiting for you" });
    expect(within(panel).getByText("Velto needs your input")).toBeTruthy();
  });

  test("while the turn still runs, the question waits and nothing is offered yet", () => {
    show([user("Book a table"), asked], { status: "thinking" });
    expect(screen.queryByRole("region", { name: "Waiting for you" })).toBeNull();
  });

  test.each([
    ["an answered question reads inline", "Tuesday", "Which day?: Tuesday"],
    ["a skipped one says so", "I'll skip those questions — go ahead with your best judgment.", "Which day?: skipped"],
  ])("%s", (_case, answer, line) => {
    const { conversation } = show([user("Book a table"), asked, user(answer)]);
    expect(conversation().getByText((_text, element) => element?.tagName === "LI" && element.textContent === line)).toBeTruthy();
    expect(screen.queryByRole("region", { name: "Waiting for you" })).toBeNull();
  });

  test("two approvals for one tool: the first is shown with a way to allow both", async () => {
    const approvals: ApprovalRequest[] = [
      { kind: "call", id: "a1", tool: "gmail_write", args: { to: "ana@example.com", api_token: "secret" } },
      { kind: "call", id: "a2", tool: "gmail_write", args: { to: "bo@example.com" } },
    ];
    const { value } = show([user("Send both")], { connection: { approvalRequests: approvals } });
    const panel = within(screen.getByRole("region", { name: "Waiting for you" }));
    expect(panel.getByRole("heading", { name: "Sending email" })).toBeTruthy();
    // The mail's card shows where it goes; nothing that looks like a secret is shown.
    expect(panel.getByText("ana@example.com")).toBeTruthy();
    expect(panel.queryByText("secret")).toBeNull();
    expect(document.querySelector('[aria-label="Waiting for you"] [data-card-kind="gmail.send"]')).toBeTruthy();
    expect(panel.getByText("1 of 2")).toBeTruthy();
    expect(panel.getByText("1 more waiting")).toBeTruthy();
    await userEvent.click(panel.getByRole("button", { name: "Allow all 2" }));
    expect(value.actions.answerApproval).toHaveBeenCalledWith("a1", true);
    expect(value.actions.answerApproval).toHaveBeenCalledWith("a2", true);
  });

  test("several questions are answered in turn and sent as one message", async () => {
    const set: QuestionSet = {
      questions: [
        { question: "Which day?", header: "Day", options: [{ label: "Monday" }, { label: "Tuesday" }] },
        { question: "Which sides?", multiSelect: true, options: [{ label: "Salad" }, { label: "Fries" }, { label: "Soup" }] },
      ],
    };
    const { value } = show([user("Book"), assistant("", { tools: [{ id: "t", name: "ask_user", status: "done" }], asks: [set] })]);
    const panel = within(screen.getByRole("region", { name: "Waiting for you" }));
    expect(panel.getByText("1 of 2")).toBeTruthy();
    await userEvent.click(panel.getByRole("button", { name: /Tuesday/ }));
    expect(panel.getByText("Which sides?")).toBeTruthy();
    // A digit picks the option with that number.
    fireEvent.keyDown(panel.getByText("Which sides?"), { key: "1" });
    await userEvent.click(panel.getByRole("button", { name: /Soup/ }));
    await userEvent.type(panel.getByLabelText("Your own answer to: Which sides?"), "extra bread");
    await userEvent.click(panel.getByRole("button", { name: "Send" }));
    expect(value.composer.sendMessage).toHaveBeenCalledWith("Day: Tuesday\nWhich sides?: Salad, Soup, extra bread");
  });

  test("skipping sends the skip message", async () => {
    const { value } = show([user("Book a table"), asked]);
    await userEvent.click(screen.getByRole("button", { name: "Skip" }));
    expect(value.composer.sendMessage).toHaveBeenCalledWith("I'll skip those questions — go ahead with your best judgment.");
  });
});

describe("the end of a turn", () => {
  test("a reply stopped at its step limit offers to continue", async () => {
    const { value } = show([user("Do it all"), assistant("Half done.", { stopped: "turn_budget" })]);
    expect(screen.getByText("I reached my step limit before finishing")).toBeTruthy();
    await userEvent.click(screen.getByRole("button", { name: "Continue working" }));
    expect(value.actions.carryOn).toHaveBeenCalled();
  });

  test("the strip keeps its order: a failed switch first, the stopped turn after it", async () => {
    const { value } = show([user("Do it all"), assistant("Half done.", { stopped: "timed_out" })], {
      session: { switchError: "Could not switch thread." },
    });
    const alerts = screen.getAllByRole("alert").map((alert) => alert.textContent);
    expect(alerts).toEqual(["Could not switch thread.RetryDismiss", "I ran out of time before finishingContinue working"]);
    await userEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(value.actions.retrySwitchSession).toHaveBeenCalled();
    await userEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(value.actions.dismissSwitchSessionError).toHaveBeenCalled();
  });

  test("a failed turn offers to send the last message with text again", async () => {
    const attachments = [{ itemId: "i1", name: "notes.md", kind: "note" }];
    const { value } = show([user("Summarise this", { attachments }), user("  ")], {
      connection: { turnError: { message: "The agent could not finish.", limit: null } },
    });
    await userEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(value.composer.sendMessage).toHaveBeenCalledWith("Summarise this", attachments);
  });

  test("suggestions follow the last reply once the turn is over, and picking one sends it", async () => {
    const messages = [user("Hi"), assistant("Hello!", { followups: ["Stored idea"] })];
    const live = show(messages, { connection: { followupSuggestions: ["Plan my day"] } });
    expect(screen.queryByText("Stored idea")).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Plan my day" }));
    expect(live.value.composer.sendMessage).toHaveBeenCalledWith("Plan my day");
    live.view.unmount();

    show(messages);
    expect(screen.getByRole("button", { name: "Stored idea" })).toBeTruthy();
    cleanup();
    show(messages, { status: "streaming" });
    expect(screen.queryByRole("button", { name: "Stored idea" })).toBeNull();
  });
});

describe("progress while a turn runs", () => {
  test("the running tool is named; without one a generic line shows", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "setInterval", "Date"] });
    try {
      const running = show([user("Check my week"), assistant("", { tools: [{ id: "t", name: "calendar_read", status: "running" }] })], {
        status: "thinking",
      });
      expect(screen.getAllByRole("status").map((row) => row.textContent)).toContain("Reading calendar");
      running.view.unmount();

      show([user("Think about it")], { status: "thinking" });
      const generic = () => screen.getAllByRole("status").find((row) => /…/.test(row.textContent ?? ""));
      expect(generic()?.textContent).toMatch(/^[A-Z][a-z ]+…$/);
      await act(async () => vi.advanceTimersByTime(13_000));
      expect(generic()?.textContent).toContain("This is taking a little longer…");
      expect(screen.getByRole("button", { name: "Stop" })).toBeTruthy();
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("the message navigator", () => {
  test("lists the user's messages by their first line and scrolls to the one chosen", async () => {
    const scrollTo = vi.fn();
    vi.spyOn(HTMLElement.prototype, "scrollTo").mockImplementation(scrollTo);
    show([
      user("\n  Plan the offsite\nwith details", { id: "m1" }),
      assistant("Sure."),
      user("", { id: "m2", attachments: [{ itemId: "i1", name: "budget.xlsx", kind: "file" }] }),
      assistant("Got it."),
      user("", { id: "m3", attachments: [], tools: [{ id: "t", name: "vault", status: "done" }] }),
    ]);
    const navigator = screen.getByRole("navigation", { name: "Your messages" });
    fireEvent.mouseEnter(navigator);
    const choices = within(navigator).getAllByRole("button").map((button) => button.textContent);
    expect(choices).toEqual(["Plan the offsite", "budget.xlsx", "Attachment"]);
    await userEvent.click(within(navigator).getByRole("button", { name: "budget.xlsx" }));
    expect(scrollTo).toHaveBeenCalledWith(expect.objectContaining({ behavior: "smooth" }));
  });

  test("is not shown for a single message", () => {
    show([user("Only one"), assistant("Yes")]);
    expect(screen.queryByRole("navigation", { name: "Your messages" })).toBeNull();
  });
});

describe("the checklist", () => {
  const withList = (list: { content: string; status: string }[]) => [
    user("Plan the trip"),
    assistant("", {
      tools: [
        { id: "t1", name: "todos", status: "done", card: { kind: "plan.todos", tool: "todos", args: { todos: list } } },
        { id: "t2", name: "web_search", status: "done" },
      ],
    }),
  ];

  test("shows the agent's progress apart from its steps, and once hidden stays away until the list changes", async () => {
    const first = withList([
      { content: "Book flights", status: "completed" },
      { content: "Reserve hotel", status: "pending" },
    ]);
    const { view, value } = show(first);
    const panel = screen.getByRole("region", { name: "Checklist" });
    expect(within(panel).getByText("1 of 2 done")).toBeTruthy();
    // The to-do call feeds the panel; it is not one of the steps listed in the reply.
    expect(screen.getByText("Searched the web")).toBeTruthy();
    expect(screen.queryByText("Updated the checklist")).toBeNull();

    await userEvent.click(within(panel).getByRole("button", { name: "Hide checklist" }));
    expect(screen.queryByRole("region", { name: "Checklist" })).toBeNull();
    const rerender = (messages: ChatMessage[]) =>
      view.rerender(
        <ChatTestProvider value={{ ...value, session: { ...value.session, messages } }}>
          <Transcript />
        </ChatTestProvider>,
      );
    rerender([...first]);
    expect(screen.queryByRole("region", { name: "Checklist" })).toBeNull();
    rerender(withList([{ content: "Book flights", status: "completed" }, { content: "Reserve hotel", status: "completed" }]));
    expect(within(screen.getByRole("region", { name: "Checklist" })).getByText("2 of 2 done")).toBeTruthy();
  });
});
