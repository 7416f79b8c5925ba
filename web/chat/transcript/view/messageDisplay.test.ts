import { describe, expect, test } from "vitest";
import { compactedSummaryBody, selfStartedParts } from "./markers";
import { messageDisplay, type MessageDisplay } from "./messageDisplay";
import { assistant, user } from "./testing/messages";

const file = { itemId: "i1", name: "a.pdf", kind: "file" };

describe("messageDisplay", () => {
  test.each<[string, ReturnType<typeof user>, boolean, MessageDisplay]>([
    ["compact request", user("Compact this conversation."), false, "compacted"],
    ["compact request with an attachment is a message", user("Compact this conversation.", { attachments: [file] }), false, "message"],
    ["compact request with more text is a message", user("Compact this conversation. Please"), false, "message"],
    ["account confirmation hidden", user("I've connected my Gmail."), false, "hidden"],
    ["account confirmation with an attachment shown", user("I've connected my Gmail.", { attachments: [file] }), false, "message"],
    ["account text with more after it shown", user("I've connected my Gmail. Now read it"), false, "message"],
    ["self-started", assistant("Picked this up on my own — the morning digest\nDone."), false, "selfStarted"],
    ["compacted summary", assistant("Here is the conversation so far, compacted:\n- a"), false, "summary"],
    ["markers only count for the assistant", user("Picked this up on my own — x"), false, "message"],
    ["empty reply skipped", assistant("  "), false, "skipped"],
    ["empty reply kept while it streams last", assistant(""), true, "message"],
    ["reply with only reasoning", assistant("", { reasoning: "hmm" }), false, "message"],
    ["reply with only sources", assistant("", { sources: ["v1"] }), false, "message"],
    ["reply with only a tool", assistant("", { tools: [{ id: "t", name: "vault", status: "done" }] }), false, "message"],
    ["empty user message still drawn", user("", { attachments: [file] }), false, "message"],
  ])("%s", (_name, message, liveLast, expected) => {
    expect(messageDisplay(message, liveLast)).toBe(expected);
  });

  test("the self-started reason is the rest of the marker line, the body what follows", () => {
    expect(selfStartedParts("Picked this up on my own — the digest  \n\n**Done** today.")).toEqual({ reason: "the digest", body: "**Done** today." });
    expect(selfStartedParts("Picked this up on my own — only a reason")).toEqual({ reason: "only a reason", body: "" });
    expect(compactedSummaryBody("Here is the conversation so far, compacted:\n\n- one")).toBe("- one");
  });
});
