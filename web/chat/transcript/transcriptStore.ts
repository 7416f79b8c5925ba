// The active thread's transcript as a small store: live events go through the transcript
// reducer, the user's own messages are appended as they are sent, and a switch or a history
// read replaces the whole list. Screens subscribe to it the way they subscribe to the
// connection.
import { newMessageId, newToolId } from "../clientIds";
import { applyTranscriptEvent, emptyTranscriptState, type TranscriptEvent, type TranscriptState } from "./transcriptReducer";
import type { ChatEventHandlers, ChatMessage, OutboxEntry } from "../types";
import { HOME_THREAD } from "../sessions/threadIds";

export class TranscriptStore {
  private state: TranscriptState = emptyTranscriptState();
  private readonly listeners = new Set<() => void>();

  constructor(private readonly now: () => number = Date.now) {}

  getState = (): TranscriptState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  messages(): readonly ChatMessage[] {
    return this.state.messages;
  }

  private set(state: TranscriptState): void {
    if (state === this.state) return;
    this.state = state;
    for (const listener of [...this.listeners]) listener();
  }

  apply(event: TranscriptEvent): void {
    this.set(applyTranscriptEvent(this.state, event));
  }

  /** Another thread (or a fresh one): its messages, and nothing of the previous live turn. */
  reset(messages: readonly ChatMessage[] = []): void {
    this.set(emptyTranscriptState([...messages]));
  }

  /** The same thread read again: its messages change, a turn streaming into it carries on. */
  setMessages(messages: readonly ChatMessage[]): void {
    this.set({ ...this.state, messages: [...messages] });
  }

  /** The user sent a message: it joins the transcript, and what the last turn left live goes. */
  userSent(message: ChatMessage): void {
    this.apply({ type: "userSent", message });
    this.dropPendingReasoning();
  }

  /** A new socket or an error: reasoning not yet placed on a message is dropped. */
  dropPendingReasoning(): void {
    if (this.state.pendingReasoning === "" && this.state.liveReasoning === "") return;
    this.set({ ...this.state, pendingReasoning: "", liveReasoning: "" });
  }

  /** Everything from the message with `id` on goes; without such a message nothing changes. */
  cutBefore(id: string): void {
    const index = this.state.messages.findIndex((message) => message.id === id);
    if (index !== -1) this.set({ ...this.state, messages: this.state.messages.slice(0, index) });
  }

  remove(id: string): void {
    if (!this.state.messages.some((message) => message.id === id)) return;
    this.set({ ...this.state, messages: this.state.messages.filter((message) => message.id !== id) });
  }

  /**
   * The chat events that shape the transcript. `isActiveThread` tells whether a message event
   * belongs to the thread shown.
   */
  handlers(isActiveThread: (sessionId: string | null) => boolean): Partial<ChatEventHandlers> {
    const apply = (event: TranscriptEvent) => this.apply(event);
    const now = () => this.now();
    return {
      onMessageStart: () => apply({ type: "messageStart" }),
      onMessageEnd: () => apply({ type: "messageEnd" }),
      onDelta: (content) => {
        const at = now();
        apply({ type: "delta", content, id: newMessageId(at), now: at });
      },
      onReasoningDelta: (content) => apply({ type: "reasoningDelta", content }),
      onToolCall: (call) => {
        const at = now();
        apply({ type: "toolCall", call, id: newToolId(at), messageId: newMessageId(at), now: at });
      },
      onToolProgress: (name, detail) => apply({ type: "toolProgress", name, detail }),
      onToolRun: (callId, runId, runLabel) => apply({ type: "toolRun", callId, runId, runLabel }),
      onToolResult: (result) => apply({ type: "toolResult", result }),
      onTurnAnswer: (fullResponse) => {
        const at = now();
        apply({ type: "turnAnswer", fullResponse, id: newMessageId(at), now: at });
      },
      onRecallSources: (sources) => apply({ type: "recallSources", sources }),
      onTurnStopped: (reason) => apply({ type: "turnStopped", reason }),
      onStopping: () => apply({ type: "stopping" }),
      onTurnComplete: () => {
        const at = now();
        apply({ type: "turnComplete", id: newMessageId(at), now: at });
      },
      onTurnFailed: () => apply({ type: "turnFailed" }),
      onTurnMeta: (meta) => apply({ type: "turnMeta", meta, now: now() }),
      onSummary: (summary, replyHead) => apply({ type: "summary", summary, replyHead }),
      onSubagent: (update) => apply({ type: "subagent", update }),
      onSubagentFrame: (childId, frame) => apply({ type: "subagentFrame", childId, frame }),
      onDriverStart: (reason) => {
        const at = now();
        apply({ type: "driverStart", reason, id: newMessageId(at), now: at });
      },
      onDriverEnd: (kept) => apply({ type: "driverEnd", kept }),
      onMessage: (sessionId, message) => {
        if (isActiveThread(sessionId)) apply({ type: "message", message });
      },
      onSteered: (id, content) => {
        // The steer is a message of its own: the reply text after it starts a new message.
        apply({ type: "messageStart" });
        apply({ type: "userSent", message: { id, role: "user", content, createdAt: now() } });
      },
    };
  }
}

/**
 * Whether a message waiting to be sent belongs to the thread shown. Until the service names the
 * thread (a fresh start while it is unreachable), a chat that is not incognito is the standing
 * one, so messages written to it earlier still show.
 */
export function isOnScreen(entry: Pick<OutboxEntry, "sessionId">, activeSessionId: string | null, incognito: boolean): boolean {
  return entry.sessionId === null || entry.sessionId === (activeSessionId ?? (incognito ? null : HOME_THREAD));
}

/** A message the user sent, as the transcript shows it. */
export function sentMessage(entry: Pick<OutboxEntry, "id" | "text" | "createdAt" | "attachments">): ChatMessage {
  return {
    id: entry.id,
    role: "user",
    content: entry.text,
    createdAt: entry.createdAt,
    ...(entry.attachments && entry.attachments.length > 0 ? { attachments: entry.attachments } : {}),
  };
}

/**
 * What the transcript view lists: the transcript, with messages still in the outbox marked
 * pending, then the outbox entries of this thread the transcript does not hold yet.
 */
export function mergedMessages(
  transcript: readonly ChatMessage[],
  outbox: readonly OutboxEntry[],
  activeSessionId: string | null,
  incognito: boolean,
): readonly ChatMessage[] {
  if (outbox.length === 0) return transcript;
  const waiting = new Set(outbox.map((entry) => entry.id));
  const shown = new Set<string>();
  const merged = transcript.map((message) => {
    shown.add(message.id);
    return waiting.has(message.id) ? { ...message, pending: true } : message;
  });
  for (const entry of outbox) {
    if (shown.has(entry.id) || !isOnScreen(entry, activeSessionId, incognito)) continue;
    merged.push({ ...sentMessage(entry), pending: true });
  }
  return merged;
}
