// One chat socket and what belongs to it alone: whether a reply is streaming, whether the
// handshake happened, and when each message went out (to time the turn). Events are read here,
// the connection-level bookkeeping done, and then the named handler called. A socket the client
// closed itself reports nothing more.
import { encodeClientFrame, messageFrame, type ClientFrame } from "./clientFrames";
import { closeMessage, socketErrorMessage } from "./closeMessages";
import { decodeServerEvent, type ServerEvent } from "./serverEvents";
import { SOCKET_OPEN, type ChatEventHandlers, type SocketLike, type StopReason, type TurnMeta } from "../types";

export interface ChatConnection {
  send(content: string, id: string, voice?: boolean): boolean;
  stop(): void;
  setMode(plan: boolean): void;
  steer(id: string, content: string): boolean;
  unsteer(id: string): void;
  approve(id: string, allow: boolean): void;
  carryOn(): void;
  /** Closes as the client: no status change, no error, no reconnect. */
  close(): void;
  isOpen(): boolean;
}

export interface SocketRecord {
  streaming: boolean;
  handshakeComplete: boolean;
  sentAt: number[];
}

export interface OpenChatSocketOptions {
  url: string;
  handlers: ChatEventHandlers;
  createSocket(url: string): SocketLike;
  now?: () => number;
  warn?: (...args: unknown[]) => void;
}

const STOP_REASONS = new Set<string>(["turn_budget", "timed_out"]);

function endpointWithoutQuery(url: string): string {
  const query = url.indexOf("?");
  return query === -1 ? url : url.slice(0, query);
}

export function openChatSocket({ url, handlers, createSocket, now = Date.now, warn = console.warn }: OpenChatSocketOptions): ChatConnection {
  const record: SocketRecord = { streaming: false, handshakeComplete: false, sentAt: [] };
  let closedByClient = false;
  let connectedOnce = false;
  let waiting = false;
  const socket = createSocket(url);

  const isOpen = () => !closedByClient && socket.readyState === SOCKET_OPEN;
  const trySend = (frame: ClientFrame): boolean => {
    if (!isOpen()) return false;
    socket.send(encodeClientFrame(frame));
    return true;
  };

  const handshake = () => {
    // The service may confirm the handshake twice (session_start, then "ready"). A repeat must
    // not knock a running turn back to "connected": that would send unacknowledged messages
    // again on the same socket. It only ends a "waiting" the service announced.
    const repeat = record.handshakeComplete && !waiting;
    record.handshakeComplete = true;
    waiting = false;
    if (!repeat) handlers.onStatus("connected");
    if (!connectedOnce) {
      connectedOnce = true;
      handlers.onConnected();
    }
  };

  const clearStreaming = () => {
    record.streaming = false;
  };

  const endTurn = (event: Extract<ServerEvent, { type: "done" }>) => {
    if (record.streaming) {
      handlers.onMessageEnd();
      clearStreaming();
    }
    const stop = event.stop && STOP_REASONS.has(event.stop) ? (event.stop as StopReason) : undefined;
    if (event.fullResponse !== undefined && !stop) handlers.onTurnAnswer(event.fullResponse);
    if (event.sources && event.sources.length > 0) handlers.onRecallSources(event.sources);
    if (stop) handlers.onTurnStopped(stop);
    handlers.onTurnComplete();
    const sentAt = record.sentAt.shift();
    const hasUsage = [event.model, event.inputTokens, event.cachedInputTokens, event.outputTokens, event.historyUsed].some(
      (value) => value !== undefined,
    );
    if (hasUsage || sentAt !== undefined) {
      const meta: TurnMeta = {
        model: event.model,
        inputTokens: event.inputTokens,
        cachedInputTokens: event.cachedInputTokens,
        outputTokens: event.outputTokens,
        historyUsed: event.historyUsed,
      };
      if (sentAt !== undefined) meta.elapsedMs = now() - sentAt;
      handlers.onTurnMeta(meta);
    }
    handlers.onStatus("connected");
  };

  const dispatch = (event: ServerEvent) => {
    switch (event.type) {
      case "status":
        if (event.status === "waiting") {
          waiting = true;
          handlers.onStatus("waiting");
        }
        else if (event.status === "ready") handshake();
        return;
      case "session_start":
        handshake();
        handlers.onSession({
          sessionId: event.sessionId,
          resumed: event.resumed,
          messageCount: event.messageCount,
          incognito: event.incognito,
        });
        return;
      case "chunk":
        if (event.content === "") return;
        if (!record.streaming) {
          record.streaming = true;
          handlers.onMessageStart();
          handlers.onStatus("streaming");
        }
        handlers.onDelta(event.content);
        return;
      case "chunk_reset":
        clearStreaming();
        handlers.onStatus("thinking");
        return;
      case "reasoning_delta":
        if (event.content !== "") handlers.onReasoningDelta(event.content);
        if (!record.streaming) handlers.onStatus("thinking");
        return;
      case "done":
        endTurn(event);
        return;
      case "stop_ack":
        if (event.stopping) handlers.onStopping();
        else {
          clearStreaming();
          handlers.onStatus("connected");
        }
        return;
      case "error":
        if (event.code === "UPSTREAM_UNAVAILABLE" || event.code === "SESSION_UNAVAILABLE") {
          handlers.onError(event.message);
          handlers.onStatus("error");
        } else {
          clearStreaming();
          handlers.onTurnFailed(event.message, event.limit);
          handlers.onStatus("connected");
        }
        return;
      case "tool_call":
        clearStreaming();
        handlers.onToolCall({
          name: event.name,
          args: event.args,
          detail: event.detail,
          reasoning: event.reasoning,
          callId: event.callId,
        });
        return;
      case "tool_progress":
        if (event.detail !== undefined) handlers.onToolProgress(event.name, event.detail);
        return;
      case "tool_update":
        if (event.callId && event.runId) handlers.onToolRun(event.callId, event.runId, event.runLabel);
        return;
      case "tool_result": {
        const { type: _type, ...result } = event;
        handlers.onToolResult(result);
        handlers.onStatus("thinking");
        return;
      }
      case "followups":
        if (event.suggestions.length > 0) handlers.onFollowups(event.suggestions);
        return;
      case "summary":
        if (event.summary.trim() !== "") handlers.onSummary(event.summary.trim(), event.replyHead.trim());
        return;
      case "message": {
        const createdAt = event.at !== undefined && event.at > 0 ? event.at : now();
        handlers.onMessage(event.sessionId, {
          id: `live-${createdAt}-${Math.random().toString(36).slice(2, 8).padEnd(6, "0")}`,
          role: event.role,
          author: event.author,
          content: event.content,
          createdAt,
        });
        return;
      }
      case "subagent_frame":
        handlers.onSubagentFrame(event.childId, event.frame);
        return;
      case "subagent": {
        const { type: _type, ...update } = event;
        handlers.onSubagent(update);
        return;
      }
      case "driver_start":
        clearStreaming();
        handlers.onDriverStart(event.reason);
        return;
      case "driver_end":
        handlers.onDriverEnd(event.kept);
        return;
      case "thread_activity":
        handlers.onThreadActivity(event.sessionId, event.working, event.author);
        return;
      case "tasks_changed":
        handlers.onTasksChanged();
        return;
      case "plan_request":
        handlers.onApprovalRequest({ kind: "plan", id: event.id, plan: event.plan });
        return;
      case "approval_request":
        handlers.onApprovalRequest({ kind: "call", id: event.id, tool: event.tool, args: event.args });
        return;
      case "mode":
        handlers.onMode(event.plan);
        return;
      case "received":
        handlers.onReceived(event.id);
        return;
      case "steered":
        handlers.onSteered(event.id, event.content);
        return;
    }
  };

  socket.onopen = () => {
    if (!closedByClient) handlers.onStatus("connecting");
  };
  socket.onmessage = (message) => {
    const event = decodeServerEvent(message.data);
    if (!event) return;
    // An acknowledgement is true whichever socket brings it; nothing else from a socket the
    // client let go of is of interest.
    if (closedByClient) {
      if (event.type === "received") handlers.onReceived(event.id);
      return;
    }
    dispatch(event);
  };
  socket.onerror = () => {
    if (closedByClient) return;
    handlers.onError(socketErrorMessage(record.handshakeComplete));
    handlers.onStatus("error");
  };
  socket.onclose = (close) => {
    if (closedByClient) return;
    handlers.onClosed(close.code, record.handshakeComplete);
    if (record.handshakeComplete && close.code === 1000) {
      // The service closed cleanly; reconnect without alarming anyone.
      handlers.onStatus("error");
      return;
    }
    warn("[velto-chat-ws] closed", close.code, (close.reason ?? "").trim(), endpointWithoutQuery(url));
    handlers.onError(closeMessage(close.code));
    handlers.onStatus("error");
  };

  return {
    send(content, id, voice) {
      if (!isOpen()) return false;
      record.sentAt.push(now());
      return trySend(messageFrame(id, content, voice));
    },
    stop: () => void trySend({ type: "stop" }),
    setMode: (plan) => void trySend({ type: "mode", plan }),
    steer: (id, content) => trySend({ type: "steer", id, content }),
    unsteer: (id) => void trySend({ type: "unsteer", id }),
    approve: (id, allow) => void trySend({ type: "approval", id, allow }),
    carryOn: () => void trySend({ type: "continue" }),
    close() {
      if (closedByClient) return;
      closedByClient = true;
      try {
        socket.close();
      } catch {
        // A socket still opening may refuse to close in some engines; it is abandoned either way.
      }
    },
    isOpen,
  };
}
