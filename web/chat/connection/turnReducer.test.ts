// @vitest-environment node
import { describe, expect, test } from "vitest";
import type { ApprovalRequest } from "../types";
import type { ConnectionEvent } from "./connectionEvents";
import { INITIAL_TURN_STATE, turnReducer, type TurnState } from "./turnReducer";

const after = (events: ConnectionEvent[]) => events.reduce(turnReducer, INITIAL_TURN_STATE);

const plan: ApprovalRequest = { kind: "plan", id: "p1", plan: "1. Read" };
const call: ApprovalRequest = { kind: "call", id: "a1", tool: "send_mail", args: {} };
const failed: ConnectionEvent = { type: "turnFailed", message: "Limit reached.", limit: null };
const followups: ConnectionEvent = { type: "followupsReceived", suggestions: ["More?"] };
const meta: ConnectionEvent = { type: "turnMetaReceived", meta: { model: "m", elapsedMs: 5 } };

describe("the turn", () => {
  test.each<[string, ConnectionEvent[], Partial<TurnState>]>([
    ["a failure stays while the connection waits", [failed, { type: "statusReported", status: "connected" }], { turnError: { message: "Limit reached.", limit: null } }],
    ["a turn running again ends the failure", [failed, { type: "statusReported", status: "streaming" }], { turnError: null }],
    ["a new socket ends the failure and the follow-ups, not the figures", [failed, followups, meta, { type: "connectStarted", freshToken: false, now: 0 }], { turnError: null, followupSuggestions: [], turnMeta: { model: "m", elapsedMs: 5 } }],
    ["a message from the client clears follow-ups and figures", [followups, meta, { type: "liveTurnCleared" }], { followupSuggestions: [], turnMeta: null }],
    ["a switch drops the figures of the thread left", [meta, { type: "switchBegun", sessionId: "ch-1" }], { turnMeta: null }],
    [
      "approvals gather until answered or the turn ends",
      [{ type: "approvalRequested", request: plan }, { type: "approvalRequested", request: call }, { type: "approvalAnswered", id: "a1" }],
      { approvalRequests: [plan] },
    ],
    ["the end of a turn drops unanswered approvals", [{ type: "approvalRequested", request: plan }, { type: "turnCompleted" }], { approvalRequests: [] }],
    ["plan mode follows the service until a new session starts", [{ type: "planModeSet", plan: true }, { type: "sessionStarted", session: { sessionId: "home", resumed: true, messageCount: 0, incognito: false } }], { planMode: false }],
  ])("%s", (_name, events, expected) => {
    expect(after(events)).toMatchObject(expected);
  });

  test("a reset forgets the whole turn", () => {
    expect(after([failed, followups, meta, { type: "planModeSet", plan: true }, { type: "reset" }])).toEqual(INITIAL_TURN_STATE);
  });
});
