// @vitest-environment happy-dom
import { beforeEach, describe, expect, it } from "vitest";
import { readHomeHasChat, rememberHomeHasChat, showsConversation, type HomeLayoutFacts } from "./homeLayout";

const empty: HomeLayoutFacts = {
  messageCount: 0,
  storedMessageCount: 0,
  incognito: false,
  sessionId: "s1",
  list: [],
  earlierLoaded: false,
  earlierAvailable: false,
  workflowThreadOpen: false,
  switching: false,
  hasError: false,
  rememberedHasChat: false,
};
const entry = (workflow_id?: string, session_id = "x") => ({ session_id, created_at: "", last_activity: "", message_count: 2, workflow_id });

describe("showsConversation", () => {
  it.each<[string, Partial<HomeLayoutFacts>, boolean]>([
    ["a fresh thread greets", {}, false],
    ["messages in the thread", { messageCount: 1 }, true],
    ["stored messages not loaded yet", { storedMessageCount: 3 }, true],
    ["another conversation in the list", { list: [entry()] }, true],
    ["only a workflow's conversation in the list", { list: [entry("wf")] }, false],
    ["only the open thread itself in the list", { list: [entry(undefined, "s1")] }, false],
    ["a listed conversation while incognito", { incognito: true, list: [entry()] }, false],
    ["earlier conversations available", { earlierAvailable: true }, true],
    ["a workflow's thread open", { workflowThreadOpen: true }, true],
    ["a switch under way", { switching: true }, true],
    ["nothing known yet, remembered chat", { sessionId: null, rememberedHasChat: true }, true],
    ["remembered chat but the session is known", { rememberedHasChat: true }, false],
    ["remembered chat but an error shows", { sessionId: null, rememberedHasChat: true, hasError: true }, false],
    ["remembered chat in incognito", { sessionId: null, rememberedHasChat: true, incognito: true }, false],
  ])("%s → %s", (_name, change, expected) => {
    expect(showsConversation({ ...empty, ...change })).toBe(expected);
  });
});

describe("the remembered flag", () => {
  beforeEach(() => localStorage.clear());

  it("is kept per profile and as the last one seen", () => {
    rememberHomeHasChat("p1", true);
    rememberHomeHasChat("p2", false);
    expect(localStorage.getItem("velto:home-has-chat:p1")).toBe("true");
    expect(localStorage.getItem("velto:home-has-chat:last")).toBe("false");
    expect(readHomeHasChat("p1")).toBe(true);
    expect(readHomeHasChat("p2")).toBe(false);
    expect(readHomeHasChat(null)).toBe(false);
  });
});
