// The connection manager: opens, re-opens and tears down the one chat socket of the window and
// keeps the connection-level state. Stale work is fenced by a generation counter: every socket
// and every connect remembers the generation it started in, and does nothing once a newer one
// exists. Plain TypeScript with its clock, timers, token source and socket injected, so the
// whole state machine runs under fake timers without a DOM.
import { backoffDelay } from "./backoff";
import { chatSocketUrl } from "./chatEndpoint";
import { openChatSocket, type ChatConnection } from "./chatSocket";
import { friendlyErrorMessage } from "../../client/friendlyError";
import type {
  ApprovalRequest,
  Author,
  ChatEventHandlers,
  ChatStatus,
  SessionStart,
  SocketLike,
  TurnError,
  TurnMeta,
} from "../types";

export const FRESH_TOKEN_INTERVAL_MS = 60_000;
export const HIDDEN_RELEASE_MS = 300_000;
const ATTEMPTS_BEFORE_HINT = 5;
const MAX_BACKOFF_ATTEMPT = 4;

export const SIGNED_OUT = "You've been signed out. Sign in again to keep chatting.";
const SESSION_SETUP_FAILED = "Session setup failed.";
const CONNECT_FAILED = "Failed to connect to agent";
const SIGNED_OUT_PATTERN = /invalid token|unauthorized|session expired/i;

export interface ConnectionState {
  status: ChatStatus;
  /** The error shown to the user (the strip above the composer), or null. */
  error: string | null;
  turnError: TurnError | null;
  turnMeta: TurnMeta | null;
  planMode: boolean;
  approvalRequests: ApprovalRequest[];
  working: Author | null;
  followupSuggestions: string[];
  activeSessionId: string | null;
  current: SessionStart | null;
  incognito: boolean;
}

export const INITIAL_CONNECTION_STATE: ConnectionState = {
  status: "idle",
  error: null,
  turnError: null,
  turnMeta: null,
  planMode: false,
  approvalRequests: [],
  working: null,
  followupSuggestions: [],
  activeSessionId: null,
  current: null,
  incognito: false,
};

export interface ConnectOptions {
  /** Reported while the socket opens; "waiting" when a live socket is replaced on a thread switch. */
  initialStatus?: ChatStatus;
}

export interface ConnectionManagerDeps {
  createSocket(url: string): SocketLike;
  getToken(options: { force?: boolean }): Promise<string>;
  agentBaseUrl(): string;
  timeZone(): { name: string; offsetMinutes: number } | null;
  now?: () => number;
  random?: () => number;
  warn?: (...args: unknown[]) => void;
}

/** Hooks the owner of the manager gets on top of the named event handlers. */
export interface ConnectionManagerHooks {
  /** A new socket is being opened: whatever was sent on the old one counts as unsent. */
  onNewSocket?(): void;
  /** The first handshake of a socket: the task lists may be stale. */
  onHandshake?(): void;
  /** A `session_start` was adopted; `previous` is the session record it replaced. */
  onSessionStart?(session: SessionStart, previous: SessionStart | null): void;
}

const PENDING_TURN = new Set<ChatStatus>(["thinking", "streaming"]);

export class ConnectionManager {
  private state: ConnectionState = INITIAL_CONNECTION_STATE;
  private readonly listeners = new Set<() => void>();

  private generation = 0;
  private connecting = false;
  private attempts = 0;
  private reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  private clientClosing = false;
  private lastError: string | null = null;
  private lastCloseCode: number | null = null;
  private refused = false;
  private forcedAt: number | null = null;
  private nextConnectOptions: ConnectOptions = {};
  private resumeSessionId: string | null = null;
  private connection: ChatConnection | null = null;
  private stopRequested = false;
  /** Five attempts in a row failed: every error shown from now on asks for a manual reconnect. */
  private reconnectHint = false;

  private hiddenTimer: ReturnType<typeof setTimeout> | null = null;
  private released = false;

  private readonly now: () => number;
  private readonly random: () => number;

  constructor(
    private readonly deps: ConnectionManagerDeps,
    private readonly events: Partial<ChatEventHandlers> = {},
    private readonly hooks: ConnectionManagerHooks = {},
  ) {
    this.now = deps.now ?? Date.now;
    this.random = deps.random ?? Math.random;
  }

  // ---- store -------------------------------------------------------------------------------

  getState = (): ConnectionState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private update(patch: Partial<ConnectionState>): void {
    this.state = { ...this.state, ...patch };
    this.notify();
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }

  /** The socket of the current generation, if one is open or opening. */
  currentConnection(): ChatConnection | null {
    return this.connection;
  }

  isConnecting(): boolean {
    return this.connecting;
  }

  /** The thread the next socket binds to (a switch sets it; it is used once). */
  setResumeSessionId(id: string | null): void {
    this.resumeSessionId = id;
  }

  setIncognito(incognito: boolean): void {
    this.update({ incognito });
  }

  setNextConnectOptions(options: ConnectOptions): void {
    this.nextConnectOptions = options;
  }

  // ---- connect -----------------------------------------------------------------------------

  async connect(options: { force?: boolean } = {}): Promise<void> {
    if (this.connecting && !options.force) return;
    const generation = ++this.generation;
    this.connecting = true;
    this.closeSocketAsClient();
    this.hooks.onNewSocket?.();
    this.lastError = null;
    this.lastCloseCode = null;
    this.update({ error: null, turnError: null, followupSuggestions: [] });

    const thread = this.state.incognito ? null : (this.resumeSessionId ?? this.state.activeSessionId ?? "home");
    this.resumeSessionId = null;
    const connectOptions = this.nextConnectOptions;
    this.nextConnectOptions = {};

    let forceToken = false;
    if (this.refused && (this.forcedAt === null || this.now() - this.forcedAt >= FRESH_TOKEN_INTERVAL_MS)) {
      forceToken = true;
      this.refused = false;
      this.forcedAt = this.now();
    }

    let signedOut = false;
    try {
      let token: string;
      try {
        token = await this.deps.getToken({ force: forceToken || undefined });
      } catch (error) {
        const text = friendlyErrorMessage(error, SESSION_SETUP_FAILED);
        if (SIGNED_OUT_PATTERN.test(text)) {
          signedOut = true;
          throw new Error(SIGNED_OUT);
        }
        throw new Error(text);
      }
      if (generation !== this.generation) return;
      const url = chatSocketUrl(this.deps.agentBaseUrl(), {
        token,
        sessionId: thread,
        incognito: this.state.incognito,
        timeZone: this.deps.timeZone(),
      });
      this.onStatus(connectOptions.initialStatus ?? "connecting");
      const connection = openChatSocket({
        url,
        handlers: this.handlersFor(generation),
        createSocket: this.deps.createSocket,
        now: this.now,
        warn: this.deps.warn,
      });
      if (generation !== this.generation) {
        connection.close();
        return;
      }
      this.connection = connection;
    } catch (error) {
      if (generation === this.generation) {
        const text = friendlyErrorMessage(error, CONNECT_FAILED);
        this.lastError = text;
        this.state = { ...this.state, error: text, status: "error" };
        this.events.onStatus?.("error");
        this.notify();
        // Signed out: retrying cannot help until the user signs in again.
        if (!signedOut) this.scheduleReconnect();
      }
    } finally {
      if (generation === this.generation) this.connecting = false;
    }
  }

  private closeSocketAsClient(): void {
    if (!this.connection) return;
    this.clientClosing = true;
    this.connection.close();
    this.connection = null;
    this.clientClosing = false;
  }

  // ---- reconnecting ------------------------------------------------------------------------

  private scheduleReconnect(): void {
    if (this.clientClosing || this.reconnectTimer !== null) return;
    const attempt = this.attempts;
    if (attempt >= ATTEMPTS_BEFORE_HINT) {
      this.reconnectHint = true;
      this.update({ error: this.withHint(this.lastError) });
    }
    const delay = backoffDelay(Math.min(attempt, MAX_BACKOFF_ATTEMPT), this.lastCloseCode, this.random);
    this.attempts += 1;
    this.reconnectTimer = setTimeout(() => {
      this.reconnectTimer = null;
      void this.connect();
    }, delay);
  }

  private withHint(message: string | null): string {
    return message ? `${message} Tap Reconnect to try again.` : "The connection dropped. Tap Reconnect to try again.";
  }

  private resetAttempts(): void {
    this.attempts = 0;
    this.reconnectHint = false;
  }

  private cancelReconnect(): void {
    if (this.reconnectTimer !== null) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }

  hasPendingReconnect(): boolean {
    return this.reconnectTimer !== null;
  }

  /** The user's "Reconnect", the network coming back, the window shown after a failure. */
  reconnect(): Promise<void> {
    this.resetAttempts();
    this.cancelReconnect();
    return this.connect();
  }

  // ---- choosing the thread ----------------------------------------------------------------

  /** A switch to thread `id` begins: it becomes the active thread, out of incognito. */
  beginSwitch(id: string): void {
    this.update({ activeSessionId: id, incognito: false, turnMeta: null });
  }

  /** The session record the client knows before the service confirms it (a switch). */
  setCurrentSession(current: SessionStart): void {
    this.update({ current, activeSessionId: current.sessionId });
  }

  /** A sentence for the connection error strip that no socket event produced. */
  showError(message: string): void {
    this.update({ error: message });
  }

  /**
   * Binds the chat to thread `id` on a new socket. Closing the old one is the client's doing,
   * so it schedules no reconnect; while the replacement opens the status reads "waiting".
   */
  switchThread(id: string): Promise<void> {
    this.resumeSessionId = id;
    return this.reopen();
  }

  /**
   * A fresh conversation: the standing one ("home") or, with `incognito`, an unsaved one with
   * no thread id. Nothing of the previous session's record or errors stays.
   */
  startFresh(incognito: boolean): Promise<void> {
    this.resumeSessionId = null;
    this.update({ incognito, activeSessionId: null, current: null, error: null, turnMeta: null });
    return this.reopen();
  }

  private reopen(): Promise<void> {
    const hadSocket = this.connection !== null;
    this.cancelReconnect();
    this.closeSocketAsClient();
    this.connecting = false;
    this.resetAttempts();
    if (hadSocket) {
      this.nextConnectOptions = { initialStatus: "waiting" };
      this.onStatus("waiting");
    } else {
      this.onStatus("idle");
    }
    return this.connect();
  }

  // ---- window visibility -------------------------------------------------------------------

  windowHidden(): void {
    if (this.hiddenTimer !== null || this.released) return;
    const arm = () => {
      this.hiddenTimer = setTimeout(() => {
        this.hiddenTimer = null;
        // A turn still running keeps its socket; look again later.
        if (PENDING_TURN.has(this.state.status)) arm();
        else this.release();
      }, HIDDEN_RELEASE_MS);
    };
    arm();
  }

  windowVisible(): void {
    if (this.hiddenTimer !== null) clearTimeout(this.hiddenTimer);
    this.hiddenTimer = null;
    if (this.released) {
      this.released = false;
      void this.reconnect();
    } else if (this.reconnectTimer !== null || this.state.status === "error") {
      void this.reconnect();
    }
  }

  private release(): void {
    this.released = true;
    this.generation += 1;
    this.cancelReconnect();
    this.closeSocketAsClient();
    this.connecting = false;
  }

  // ---- enabling ----------------------------------------------------------------------------

  /** Everything back to the start: no socket, no timers, status "idle". */
  reset(): void {
    this.generation += 1;
    this.cancelReconnect();
    this.closeSocketAsClient();
    this.connecting = false;
    this.resetAttempts();
    this.resumeSessionId = null;
    this.lastError = null;
    this.stopRequested = false;
    this.update({ ...INITIAL_CONNECTION_STATE });
  }

  /** A socket exists and is doing something useful (or a connect is under way). */
  hasLiveSocket(): boolean {
    if (this.connecting) return true;
    return this.connection !== null && ["connecting", "waiting", "connected", "thinking", "streaming"].includes(this.state.status);
  }

  dispose(): void {
    this.generation += 1;
    this.cancelReconnect();
    if (this.hiddenTimer !== null) clearTimeout(this.hiddenTimer);
    this.hiddenTimer = null;
    this.closeSocketAsClient();
    this.listeners.clear();
  }

  // ---- actions -----------------------------------------------------------------------------

  stopStreaming(): void {
    if (PENDING_TURN.has(this.state.status)) this.connection?.stop();
  }

  setPlanMode(plan: boolean): void {
    this.update({ planMode: plan });
    this.connection?.setMode(plan);
  }

  answerApproval(id: string, allow: boolean): void {
    this.connection?.approve(id, allow);
    this.update({ approvalRequests: this.state.approvalRequests.filter((request) => request.id !== id) });
  }

  carryOn(): void {
    this.connection?.carryOn();
  }

  /** A new turn begins from the client: what the last one left behind is cleared. */
  clearLiveTurn(): void {
    this.update({ followupSuggestions: [], turnMeta: null });
  }

  /** Reports a status the way a socket event would (the outbox uses it for "thinking"). */
  reportStatus(status: ChatStatus): void {
    this.onStatus(status);
  }

  // ---- handlers ----------------------------------------------------------------------------

  private onStatus(status: ChatStatus): void {
    const patch: Partial<ConnectionState> = { status };
    if (status === "connected" || status === "streaming") this.resetAttempts();
    if (status === "thinking" || status === "streaming") patch.turnError = null;
    // Handlers hear of the status before listeners react to it, so a listener that moves the
    // status on (the outbox reporting "thinking") is heard after, not before, this one.
    this.state = { ...this.state, ...patch };
    this.events.onStatus?.(status);
    this.notify();
    if (status === "error" && !this.clientClosing) this.scheduleReconnect();
  }

  private onError(message: string): void {
    this.lastError = message;
    // The close that follows an error event must not take the hint away again.
    this.update({ error: this.reconnectHint ? this.withHint(message) : message });
    this.events.onError?.(message);
  }

  /** The named handlers one socket calls, with the connection's own work done first. */
  private handlersFor(generation: number): ChatEventHandlers {
    const events = this.events;
    const manager = this;
    const own: Partial<ChatEventHandlers> = {
      onStatus: (status) => manager.onStatus(status),
      onError: (message) => manager.onError(message),
      onClosed(code, handshakeComplete) {
        manager.lastCloseCode = code;
        // Refused before the handshake: the token may be the reason, so the next connect may
        // ask for a fresh one.
        if (!handshakeComplete && code === 1006) manager.refused = true;
        events.onClosed?.(code, handshakeComplete);
      },
      onConnected() {
        manager.refused = false;
        manager.forcedAt = null;
        manager.hooks.onHandshake?.();
        events.onConnected?.();
      },
      onSession(session) {
        const previous = manager.state.current;
        manager.update({
          planMode: false,
          activeSessionId: session.sessionId || manager.state.activeSessionId,
          current: session,
          incognito: session.incognito,
        });
        manager.hooks.onSessionStart?.(session, previous);
        events.onSession?.(session);
      },
      onTurnComplete() {
        manager.update({ approvalRequests: [] });
        events.onTurnComplete?.();
        manager.stopRequested = false;
      },
      onTurnMeta(meta) {
        manager.update({ turnMeta: meta });
        events.onTurnMeta?.(meta);
      },
      onTurnFailed(message, limit) {
        manager.lastError = message;
        manager.stopRequested = false;
        manager.update({ turnError: { message, limit } });
        events.onTurnFailed?.(message, limit);
      },
      onStopping() {
        manager.stopRequested = true;
        events.onStopping?.();
      },
      onApprovalRequest(request) {
        manager.update({ approvalRequests: [...manager.state.approvalRequests, request] });
        events.onApprovalRequest?.(request);
      },
      onMode(plan) {
        manager.update({ planMode: plan });
        events.onMode?.(plan);
      },
      onFollowups(suggestions) {
        manager.update({ followupSuggestions: suggestions });
        events.onFollowups?.(suggestions);
      },
      onThreadActivity(sessionId, working, author) {
        if (sessionId !== null && sessionId === manager.state.activeSessionId) {
          manager.update({ working: working && author ? author : null });
        }
        events.onThreadActivity?.(sessionId, working, author);
      },
      onDriverEnd(kept) {
        if (PENDING_TURN.has(manager.state.status)) manager.onStatus("connected");
        events.onDriverEnd?.(kept);
      },
    };

    const fenced = {} as ChatEventHandlers;
    for (const name of HANDLER_NAMES) {
      const handler = (own[name] ?? events[name]) as ((...args: unknown[]) => void) | undefined;
      // An acknowledgement is true whichever socket carried it; everything else from an old
      // socket is ignored.
      const alwaysApplies = name === "onReceived";
      (fenced as unknown as Record<string, (...args: unknown[]) => void>)[name] = (...args: unknown[]) => {
        if (!alwaysApplies && generation !== manager.generation) return;
        handler?.(...args);
      };
    }
    return fenced;
  }

  /** Whether a stop was acknowledged as under way during the current turn. */
  stopUnderWay(): boolean {
    return this.stopRequested;
  }
}

export const HANDLER_NAMES: (keyof ChatEventHandlers)[] = [
  "onStatus",
  "onClosed",
  "onConnected",
  "onSession",
  "onMessageStart",
  "onDelta",
  "onMessageEnd",
  "onReasoningDelta",
  "onTurnAnswer",
  "onRecallSources",
  "onTurnStopped",
  "onTurnComplete",
  "onTurnMeta",
  "onStopping",
  "onError",
  "onTurnFailed",
  "onToolCall",
  "onToolProgress",
  "onToolRun",
  "onToolResult",
  "onFollowups",
  "onSummary",
  "onMessage",
  "onSubagentFrame",
  "onSubagent",
  "onDriverStart",
  "onDriverEnd",
  "onThreadActivity",
  "onTasksChanged",
  "onApprovalRequest",
  "onMode",
  "onReceived",
  "onSteered",
];
