// @vitest-environment happy-dom
import { act, renderHook } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { DRAFT_PREFIX, draftKey, inputOnThreadChange, seedThreadDraft, type DraftPlace } from "./drafts";
import { useThreadDraftInput } from "./useThreadDraftInput";

beforeEach(() => localStorage.clear());

describe("inputOnThreadChange", () => {
  const stored: Record<string, string> = { "velto-chat-draft:a": "draft of a" };
  const read = (key: string | null) => (key ? (stored[key] ?? "") : "");
  const at = (key: string | null, openCounter = 1): DraftPlace => ({ key, openCounter });

  it.each<[string, DraftPlace, DraftPlace, string, string | null]>([
    ["nothing changed keeps the input", at("velto-chat-draft:a"), at("velto-chat-draft:a"), "typing", null],
    ["switching loads the other thread's draft", at("velto-chat-draft:b"), at("velto-chat-draft:a"), "typing", "draft of a"],
    ["switching into a thread without a draft empties", at("velto-chat-draft:a"), at("velto-chat-draft:c"), "typing", ""],
    ["a new thread receiving its id keeps the typed text", at(null), at("velto-chat-draft:c"), "typing", null],
    ["a reopened thread receiving its id loads its draft", at(null, 1), at("velto-chat-draft:a", 2), "typing", "draft of a"],
    ["an id arriving with nothing typed loads the draft", at(null), at("velto-chat-draft:a"), "", "draft of a"],
    ["reopening the same thread reloads its draft", at("velto-chat-draft:a", 1), at("velto-chat-draft:a", 2), "edited", "draft of a"],
    ["leaving for incognito empties", at("velto-chat-draft:a"), at(null, 2), "typing", ""],
  ])("%s", (_name, previous, next, input, expected) => {
    expect(inputOnThreadChange(previous, next, input, read)).toBe(expected);
  });
});

describe("draftKey", () => {
  it("has no key in incognito or without a thread id", () => {
    expect(draftKey("s1", false)).toBe("velto-chat-draft:s1");
    expect(draftKey("s1", true)).toBeNull();
    expect(draftKey(null, false)).toBeNull();
  });
});

describe("seedThreadDraft", () => {
  it.each<[string, string | null, string, string]>([
    ["fills an empty draft", null, "Review the plan", "Review the plan"],
    ["appends after a blank line", "My notes", "Review the plan", "My notes\n\nReview the plan"],
    ["does not repeat text the draft holds", "Please Review the plan today", "  Review the plan ", "Please Review the plan today"],
  ])("%s", (_name, existing, text, expected) => {
    if (existing !== null) localStorage.setItem(`${DRAFT_PREFIX}t1`, existing);
    seedThreadDraft("t1", text);
    expect(localStorage.getItem(`${DRAFT_PREFIX}t1`)).toBe(expected);
  });
});

describe("useThreadDraftInput", () => {
  type Props = { sessionId: string | null; incognito: boolean; openCounter: number };
  const render = (initial: Props) =>
    renderHook((props: Props) => useThreadDraftInput(props.sessionId, props.incognito, props.openCounter), { initialProps: initial });

  it("keeps each thread's draft and restores it on return, also after a restart", () => {
    const hook = render({ sessionId: "a", incognito: false, openCounter: 1 });
    act(() => hook.result.current[1]("half a thought"));
    expect(localStorage.getItem("velto-chat-draft:a")).toBe("half a thought");

    hook.rerender({ sessionId: "b", incognito: false, openCounter: 2 });
    expect(hook.result.current[0]).toBe("");
    expect(localStorage.getItem("velto-chat-draft:b")).toBeNull();
    act(() => hook.result.current[1]("for b"));

    hook.rerender({ sessionId: "a", incognito: false, openCounter: 3 });
    expect(hook.result.current[0]).toBe("half a thought");
    expect(localStorage.getItem("velto-chat-draft:b")).toBe("for b");
    hook.unmount();

    const restarted = render({ sessionId: "a", incognito: false, openCounter: 0 });
    expect(restarted.result.current[0]).toBe("half a thought");
  });

  it("keeps what is typed when a new conversation receives its id, and stores it there", () => {
    const hook = render({ sessionId: null, incognito: false, openCounter: 4 });
    act(() => hook.result.current[1]("first words"));
    hook.rerender({ sessionId: "fresh", incognito: false, openCounter: 4 });
    expect(hook.result.current[0]).toBe("first words");
    expect(localStorage.getItem("velto-chat-draft:fresh")).toBe("first words");
  });

  it("removes the entry when the input is cleared and stores nothing in incognito", () => {
    const hook = render({ sessionId: "a", incognito: false, openCounter: 1 });
    act(() => hook.result.current[1]("x"));
    act(() => hook.result.current[1]("  "));
    expect(localStorage.getItem("velto-chat-draft:a")).toBeNull();

    hook.rerender({ sessionId: "a", incognito: true, openCounter: 2 });
    act(() => hook.result.current[1]("secret"));
    expect(Object.keys(localStorage).filter((key) => key.startsWith(DRAFT_PREFIX))).toEqual([]);
  });
});
