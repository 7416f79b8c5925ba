// Renders chat screens against a plain `AgentChatValue` instead of the live controller, so a
// test states exactly what the screen sees and records what it asks for. The composer's text
// is real state, kept as the app keeps it (a draft per thread of `value.session`): what is
// typed or set from outside shows, and sending goes through the value's `sendMessage`.
import { useMemo, type ReactNode } from "react";
import { vi } from "vitest";
import type { ChatController } from "../chatController";
import { AgentChatContext, type AgentChatValue } from "../agentChatContext";
import { useComposerInput } from "../composer/useComposerInput";
import { useThreadDraftInput } from "../composer/useThreadDraftInput";
import { chatValue, type ChatValueOverrides } from "./chatValue";

export type { ChatValueOverrides } from "./chatValue";

/** A value with every action a spy; `status` sets the connection flags consistently. */
export function testChatValue(overrides: ChatValueOverrides = {}): AgentChatValue {
  return chatValue(overrides, (action) => vi.fn(action));
}

const quietController = { subscribe: () => () => {} } as unknown as ChatController;

export function ChatTestProvider({ value, children }: { value: AgentChatValue; children: ReactNode }) {
  const { composer, session } = value;
  const draft = useThreadDraftInput(session.activeSessionId, session.incognito, session.openCounter);
  const input = useComposerInput(draft, (text, { references = [], prefix = "", files = [], options }) =>
    options ? composer.sendMessage(text, references, prefix, files, options) : composer.sendMessage(text, references, prefix, files),
  );
  const shown = useMemo(() => ({ ...value, composer: { ...composer, ...input } }), [value, composer, input]);
  return <AgentChatContext.Provider value={{ value: shown, controller: quietController }}>{children}</AgentChatContext.Provider>;
}
