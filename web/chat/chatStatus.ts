// The flags screens read from the chat status.
import type { ChatStatus } from "./types";

export interface ConnectionFlags {
  /** Handshake done: connected, or a turn running. */
  isConnected: boolean;
  isPendingTurn: boolean;
  isThinking: boolean;
  isStreaming: boolean;
  isWaiting: boolean;
}

export function connectionFlags(status: ChatStatus): ConnectionFlags {
  const isThinking = status === "thinking";
  const isStreaming = status === "streaming";
  return {
    isConnected: status === "connected" || isThinking || isStreaming,
    isPendingTurn: isThinking || isStreaming,
    isThinking,
    isStreaming,
    isWaiting: status === "waiting",
  };
}
