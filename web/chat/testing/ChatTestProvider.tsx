// Renders chat screens against a plain `AgentChatValue` instead of the live controller, so a
// test states exactly what the screen sees and records what it asks for.
import type { ReactNode } from "react";
import { vi } from "vitest";
import type { ChatController } from "../chatController";
import { AgentChatContext, type AgentChatValue } from "../agentChatContext";
import { chatValue, type ChatValueOverrides } from "./chatValue";

export type { ChatValueOverrides } from "./chatValue";

/** A value with every action a spy; `status` sets the connection flags consistently. */
export function testChatValue(overrides: ChatValueOverrides = {}): AgentChatValue {
  return chatValue(overrides, (action) => vi.fn(action));
}

const quietController = { subscribe: () => () => {} } as unknown as ChatController;

export function ChatTestProvider({ value, children }: { value: AgentChatValue; children: ReactNode }) {
  return <AgentChatContext.Provider value={{ value, controller: quietController }}>{children}</AgentChatContext.Provider>;
}
