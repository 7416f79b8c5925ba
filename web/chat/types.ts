// Shared types of the live chat: the connection status, what the service streams back, what
// the client keeps waiting for an acknowledgement, and the named handlers that see each event.

export type ChatStatus = "idle" | "connecting" | "waiting" | "connected" | "thinking" | "streaming" | "error";

export type AuthorKind = "owner" | "agent" | "contact";

export interface Author {
  id: string;
  name: string;
  kind: AuthorKind;
}

/** Which usage limit stopped a turn, and when it lifts (null where the service did not say). */
export interface UsageLimit {
  code: string;
  limit: string | null;
  resetsAt: string | number | null;
}

export interface TurnError {
  message: string;
  limit: UsageLimit | null;
}

export interface TurnMeta {
  model?: string;
  inputTokens?: number;
  cachedInputTokens?: number;
  outputTokens?: number;
  historyUsed?: number;
  elapsedMs?: number;
}

export type ApprovalRequest =
  | { kind: "plan"; id: string; plan: string }
  | { kind: "call"; id: string; tool: string; args: Record<string, unknown> };

/** A saved Vault item a message points at. */
export interface VaultReference {
  itemId: string;
  name: string;
  kind: string;
}

/** A local file that must reach the Vault before its message can go out. */
export interface OutboxFile {
  name: string;
  type: string;
  blob: Blob;
}

/** A user message kept until the service says "received". */
export interface OutboxEntry {
  id: string;
  /** The thread it belongs to; null until the thread is known. */
  sessionId: string | null;
  text: string;
  /** Context placed before the message; may be empty. */
  prefix: string;
  createdAt: number;
  attachments?: VaultReference[];
  files?: OutboxFile[];
  incognito?: true;
  voice?: true;
  /** It went out on some socket at least once, so the service may already have it. */
  sentBefore?: true;
}

/**
 * A message typed while a turn runs, handed to the agent as a steer. Until the agent confirms
 * it, it is kept (and stored) like an outbox entry, since it may yet go out as an ordinary one.
 */
export interface SteeringEntry extends Pick<OutboxEntry, "id" | "sessionId" | "text" | "createdAt" | "incognito"> {
  /** The steer frame went out on the current socket. */
  sent: boolean;
  /** The steer frame went out on some socket, so the service may already have it. */
  sentBefore?: true;
}

export interface SessionStart {
  sessionId: string;
  resumed: boolean;
  messageCount: number;
  incognito: boolean;
}

export interface LiveMessage {
  id: string;
  role: string;
  author: Author | null;
  content: string;
  createdAt: number;
}

export interface ToolCall {
  name: string;
  args: Record<string, unknown>;
  detail?: string;
  reasoning?: string;
  callId?: string;
}

export interface ToolResult {
  name: string;
  success: boolean;
  error?: string;
  output?: unknown;
  itemId?: string;
  taskId?: string;
  openedItemId?: string;
  callId?: string;
  reason?: string;
  runId?: string;
  runState?: string;
  runLabel?: string;
  runOutcome?: string;
  runFiles?: unknown;
}

export type SubagentStatus = "running" | "done" | "failed" | "cancelled";

export interface SubagentUpdate {
  childId: string;
  role?: string;
  task?: string;
  status: SubagentStatus;
  usage?: { inputTokens?: number; outputTokens?: number; costUsd?: number };
}

export type StopReason = "turn_budget" | "timed_out";

/**
 * Every event of the chat, by name. The connection calls them after its own bookkeeping;
 * screens subscribe to the ones they draw.
 */
export interface ChatEventHandlers {
  onStatus(status: ChatStatus): void;
  onClosed(code: number, handshakeComplete: boolean): void;
  onConnected(): void;
  onSession(session: SessionStart): void;
  onMessageStart(): void;
  onDelta(content: string): void;
  onMessageEnd(): void;
  onReasoningDelta(content: string): void;
  onTurnAnswer(fullResponse: string): void;
  onRecallSources(sources: unknown[]): void;
  onTurnStopped(reason: StopReason): void;
  onTurnComplete(): void;
  onTurnMeta(meta: TurnMeta): void;
  onStopping(): void;
  onError(message: string): void;
  onTurnFailed(message: string, limit: UsageLimit | null): void;
  onToolCall(call: ToolCall): void;
  onToolProgress(name: string, detail: string): void;
  onToolRun(callId: string, runId: string, runLabel?: string): void;
  onToolResult(result: ToolResult): void;
  onFollowups(suggestions: string[]): void;
  onSummary(summary: string, replyHead: string): void;
  onMessage(sessionId: string | null, message: LiveMessage): void;
  onSubagentFrame(childId: string, frame: unknown): void;
  onSubagent(update: SubagentUpdate): void;
  onDriverStart(reason?: string): void;
  onDriverEnd(kept: boolean): void;
  onThreadActivity(sessionId: string | null, working: boolean, author: Author | null): void;
  onTasksChanged(): void;
  onApprovalRequest(request: ApprovalRequest): void;
  onMode(plan: boolean): void;
  onReceived(id: string): void;
  onSteered(id: string, content: string): void;
}

/** The socket as the chat uses it; the browser's WebSocket fits, and so do test doubles. */
export interface SocketLike {
  readonly readyState: number;
  onopen: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
  onerror: ((event: unknown) => void) | null;
  onclose: ((event: { code: number; reason: string }) => void) | null;
  send(data: string): void;
  close(code?: number, reason?: string): void;
}

export const SOCKET_OPEN = 1;

// ---- The transcript: what the user sees of a conversation, built alike from live events and
// from stored history.

export interface MessageAuthor extends Author {
  image?: string;
}

/** What a workflow run a tool started or read reports about itself. */
export interface RunInfo {
  label?: string;
  state?: "done" | "failed" | "waiting" | "working" | "canceled";
  outcome?: string;
  files?: string[];
}

export interface ToolLabels {
  running?: string;
  done?: string;
  error?: string;
}

/** A subagent a "spawn_subagents" call started, with its live figures while it runs. */
export interface SubagentEntry {
  childId: string;
  role: string;
  task?: string;
  status: SubagentStatus;
  inputTokens?: number;
  outputTokens?: number;
  costUsd?: number;
  liveText?: string;
  currentTool?: string;
}

export type ToolStatus = "running" | "done" | "error" | "stopped";

export interface PreviewLink {
  url: string;
  title: string;
}

/** A small summary of what a call touches, from its arguments and later its output. */
export type ToolPreview =
  | { kind: "files"; title?: string; paths: string[]; total: number }
  | { kind: "search"; query: string; links?: PreviewLink[] }
  | { kind: "api"; method: string; host: string; path: string; status?: number }
  | { kind: "code"; snippet: string; lines: number }
  | { kind: "email"; to?: string; subject?: string; attachments?: string[] }
  | { kind: "event"; title?: string; when?: string }
  | { kind: "page"; url: string; title: string }
  | { kind: "link"; url: string; title: string }
  /** Becomes a link when the output holds one, else goes. */
  | { kind: "link-pending" };

/** The data of a rich card: which card, the call's arguments and, once settled, its output. */
export interface ToolCard {
  kind: string;
  /** The tool's base name. */
  tool: string;
  args: Record<string, unknown>;
  /** Card field name → argument name. */
  fields?: Record<string, string>;
  /** A brand icon id. */
  icon?: string;
  /** The start of the call's output. */
  output?: string;
  /** The cleaned failure reason. */
  error?: string;
}

export interface ToolEntry {
  id: string;
  name: string;
  callId?: string;
  batch?: number;
  status: ToolStatus;
  detail?: string;
  action?: string;
  labels?: ToolLabels;
  preview?: ToolPreview;
  card?: ToolCard;
  summary?: string;
  artifactItemId?: string;
  openedItemId?: string;
  taskId?: string;
  runId?: string;
  run?: RunInfo;
  subagents?: SubagentEntry[];
}

export interface QuestionOption {
  label: string;
  description?: string;
  recommended?: boolean;
}

export interface Question {
  question: string;
  header?: string;
  details?: string;
  multiSelect?: boolean;
  kind?: "date";
  options?: QuestionOption[];
}

export interface QuestionSet {
  questions: Question[];
}

export interface AccountRequest {
  account: string;
  reason?: string;
  url?: string;
  label?: string;
}

export interface ChatMessage {
  id: string;
  role: "user" | "assistant";
  author?: MessageAuthor;
  content: string;
  /** Render a user message as Markdown. */
  markdown?: boolean;
  reasoning?: string;
  tools?: ToolEntry[];
  asks?: QuestionSet[];
  connects?: AccountRequest[];
  sources?: string[];
  attachments?: VaultReference[];
  createdAt: number;
  durationMs?: number;
  stopped?: StopReason;
  summary?: string;
  followups?: string[];
  /** Still in the outbox. */
  pending?: boolean;
}

/** One entry of the session list as the service returns it, plus whether someone works in it. */
export interface SessionListEntry {
  session_id: string;
  created_at: string;
  last_activity: string;
  message_count: number;
  workflow_id?: string;
  working?: boolean;
}
