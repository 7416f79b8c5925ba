// What waits for the user above the composer: the approvals the agent asked for, then the
// questions and account requests of the current turn once it has ended.
import type { AccountRequest, ApprovalRequest, ChatMessage, QuestionSet } from "../../types";
import { lastUserIndex } from "../selectors";

export type WaitingItem =
  | { kind: "approval"; key: string; request: ApprovalRequest }
  | { kind: "question"; key: string; messageId: string; set: QuestionSet }
  | { kind: "account"; key: string; messageId: string; request: AccountRequest };

/**
 * `canConnect`: whether an account request has a card to answer it with; one without is left
 * out rather than shown as an empty item.
 */
export function waitingItems(
  messages: readonly ChatMessage[],
  approvals: readonly ApprovalRequest[],
  pendingTurn: boolean,
  canConnect: (request: AccountRequest) => boolean,
): WaitingItem[] {
  const items: WaitingItem[] = approvals.map((request) => ({ kind: "approval", key: `approval:${request.id}`, request }));
  if (pendingTurn) return items;
  const turn = messages.slice(lastUserIndex(messages) + 1).filter((message) => message.role === "assistant");
  for (const message of turn) {
    message.asks?.forEach((set, index) => items.push({ kind: "question", key: `ask:${message.id}:${index}`, messageId: message.id, set }));
  }
  for (const message of turn) {
    message.connects?.forEach((request, index) => {
      if (canConnect(request)) items.push({ kind: "account", key: `connect:${message.id}:${index}`, messageId: message.id, request });
    });
  }
  return items;
}

/** The tool-call approvals that "Allow all" answers: those for the first item's tool, when there are two or more. */
export function allowAllIds(items: readonly WaitingItem[]): string[] {
  const first = items[0];
  if (first?.kind !== "approval" || first.request.kind !== "call") return [];
  const tool = first.request.tool;
  const ids = items.flatMap((item) =>
    item.kind === "approval" && item.request.kind === "call" && item.request.tool === tool ? [item.request.id] : [],
  );
  return ids.length >= 2 ? ids : [];
}
