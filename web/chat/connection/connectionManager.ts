// The connection manager: opens, re-opens and tears down the one chat socket of the window, and
// owns everything that is not plain data: the socket, the reconnect and hidden-window timers, the
// token source. What happened is handed as events to two pure reducers, one for the connection
// and one for the turn running over it, and the screens read both as one view. Stale work is
// fenced by a generation counter: every socket and every connect remembers the generation it
// started in, and does nothing once a newer one exists. Clock, timers, token source and socket
// are injected, so the whole state machine runs under fake time without a DOM.
import { friendlyErrorMessage } from "../../platform/errors/friendlyError";
import type { ChatEventHandlers, ChatStatus, SessionStart, SocketLike } from "../types";
import { backoffDelay } from "./backoff";
import { chatSocketUrl } from "./chatEndpoint";
import { openChatSocket, type ChatConnection } from "./chatSocket";
import type { ConnectOptions, ConnectionEvent } from "./connectionEvents";
import { backoffAttempt, connectionReducer, connectPlan, INITIAL_CONNECTION_STATE, type ConnectionState } from "./connectionReducer";
import { HANDLER_NAMES } from "./handlerNames";
import { INITIAL_TURN_STATE, turnReducer, type TurnState } from "./turnReducer";

export type { ConnectOptions } from "./connectionEvents";

export const HIDDEN_RELEASE_MS = 300_000;

export const SIGNED_OUT = "You've been signed out. Sign in again to keep chatting.";
const SESSION_SETUP_FAILED = "Session setup failed.";
const CONNECT_FAILED = "Failed to connect to agent";
const SIGNED_OUT_PATTERN = /invalid token|unauthorized|session expired/i;

/** What the screens read: the connection's status, error and thread, and the running turn. */
export type ConnectionView = Pick<ConnectionState, "status" | "error" | "activeSessionId" | "current" | "incognito"> & TurnState;

function viewOf(connection: ConnectionState, turn: TurnState): ConnectionView {
  const { status, error, activeSessionId, current, incognito } = connection;
  return { status, error, activeSessionId, current, incognito, ...turn };
}

export const INITIAL_CONNECTION_VIEW: ConnectionView = viewOf(INITIAL_CONNECTION_STATE, INITIAL_TURN_STATE);

function sameView(a: ConnectionView, b: ConnectionView): boolean {
  return (Object.keys(a) as (keyof ConnectionView)[]).every((key) => a[key] === b[key]);
}

export interface Timers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const globalTimers: Timers = {
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export interface ConnectionManagerDeps {
  createSocket(url: string): SocketLike;
  getToken(options: { force?: boolean }): Promise<string>;
  agentBaseUrl(): string;
  timeZone(): { name: string; offsetMinutes: number } | null;
  now?: () => number;
  random?: () => number;
  timers?: Timers;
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
const LIVE = new Set<ChatStatus>(["connecting", "waiting", "connected", "thinking", "streaming"]);

export class ConnectionManager {
  private connection: ConnectionState = INITIAL_CONNECTION_STATE;
  private turn: TurnState = INITIAL_TURN_STATE;
  private view: ConnectionView = INITIAL_CONNECTION_VIEW;
  private readonly listeners = new Set<() => void>();

  private generation = 0;
  private connecting = false;
  private socket: ChatConnection | null = null;
  /** Set while the client closes a socket itself, so the close is not taken for a failure. */
  private clientClosing = false;
  private reconnectTimer: unknown = null;
  private hiddenTimer: unknown = null;
  /** The hidden window let its socket go; showing it again reconnects. */
  private released = false;

  private readonly now: () => number;
  private readonly random: () => number;
  private readonly timers: Timers;

  constructor(
    private readonly deps: ConnectionManagerDeps,
    private readonly events: Partial<ChatEventHandlers> = {},
    private readonly hooks: ConnectionManagerHooks = {},
  ) {
    this.now = deps.now ?? Date.now;
    this.random = deps.random ?? Math.random;
    this.timers = deps.timers ?? globalTimers;
  }

  // ---- store -------------------------------------------------------------------------------

  getState = (): ConnectionView => this.view;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Both reducers take the event in; the view is replaced only when something in it changed. */
  private reduce(event: ConnectionEvent): void {
    this.connection = connectionReducer(this.connection, event);
    this.turn = turnReducer(this.turn, event);
    const view = viewOf(this.connection, this.turn);
    if (!sameView(view, this.view)) this.view = view;
  }

  /** Takes the event in and tells the listeners when the view changed. */
  private change(event: ConnectionEvent): void {
    const before = this.view;
    this.reduce(event);
    if (this.view !== before) this.notify();
  }

  private notify(): void {
    for (const listener of [...this.listeners]) listener();
  }

  /** The socket of the current generation, if one is open or opening. */
  currentConnection(): ChatConnection | null {
    return this.socket;
  }

  isConnecting(): boolean {
    return this.connecting;
  }

  /** The thread the next socket binds to (a switch sets it; it is used once). */
  setResumeSessionId(id: string | null): void {
    this.reduce({ type: "resumeChosen", sessionId: id });
  }

  setNextConnectOptions(options: ConnectOptions): void {
    this.reduce({ type: "nextConnectChosen", options });
  }

  // ---- connect -----------------------------------------------------------------------------

  async connect(options: { force?: boolean } = {}): Promise<void> {
    if (this.connecting && !options.force) return;
    const generation = ++this.generation;
    this.connecting = true;
    this.closeSocketAsClient();
    this.hooks.onNewSocket?.();
    const now = this.now();
    const plan = connectPlan(this.connection, now);
    this.change({ type: "connectStarted", freshToken: plan.freshToken, now });

    let signedOut = false;
    try {
      let token: string;
      try {
        token = await this.deps.getToken({ force: plan.freshToken || undefined });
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
        sessionId: plan.thread,
        incognito: this.connection.incognito,
        timeZone: this.deps.timeZone(),
      });
      this.onStatus(plan.initialStatus);
      const socket = openChatSocket({
        url,
        handlers: this.handlersFor(generation),
        createSocket: this.deps.createSocket,
        now: this.now,
        warn: this.deps.warn,
      });
      if (generation !== this.generation) {
        socket.close();
        return;
      }
      this.socket = socket;
    } catch (error) {
      if (generation === this.generation) {
        this.reduce({ type: "connectFailed", message: friendlyErrorMessage(error, CONNECT_FAILED) });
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
    if (!this.socket) return;
    this.clientClosing = true;
    this.socket.close();
    this.socket = null;
    this.clientClosing = false;
  }

  // ---- reconnecting ------------------------------------------------------------------------

  private scheduleReconnect(): void {
    if (this.clientClosing || this.reconnectTimer !== null) return;
    const delay = backoffDelay(backoffAttempt(this.connection), this.connection.lastCloseCode, this.random);
    this.change({ type: "reconnectScheduled" });
    this.reconnectTimer = this.timers.setTimeout(() => {
      this.reconnectTimer = null;
      void this.connect();
    }, delay);
  }

  private cancelReconnect(): void {
    if (this.reconnectTimer !== null) this.timers.clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }

  hasPendingReconnect(): boolean {
    return this.reconnectTimer !== null;
  }

  /** The user's "Reconnect", the network coming back, the window shown after a failure. */
  reconnect(): Promise<void> {
    this.reduce({ type: "attemptsReset" });
    this.cancelReconnect();
    return this.connect();
  }

  // ---- choosing the thread ----------------------------------------------------------------

  /** A switch to thread `id` begins: it becomes the active thread, out of incognito. */
  beginSwitch(id: string): void {
    this.change({ type: "switchBegun", sessionId: id });
  }

  /** The session record the client knows before the service confirms it (a switch). */
  setCurrentSession(current: SessionStart): void {
    this.change({ type: "sessionAssumed", session: current });
  }

  /** A sentence for the connection error strip that no socket event produced. */
  showError(message: string): void {
    this.change({ type: "errorShown", message });
  }

  /**
   * Binds the chat to thread `id` on a new socket. Closing the old one is the client's doing,
   * so it schedules no reconnect; while the replacement opens the status reads "waiting".
   */
  switchThread(id: string): Promise<void> {
    this.reduce({ type: "resumeChosen", sessionId: id });
    return this.reopen();
  }

  /**
   * A fresh conversation: the standing one ("home") or, with `incognito`, an unsaved one with
   * no thread id. Nothing of the previous session's record or errors stays.
   */
  startFresh(incognito: boolean): Promise<void> {
    this.change({ type: "freshStarted", incognito });
    return this.reopen();
  }

  private reopen(): Promise<void> {
    const hadSocket = this.socket !== null;
    this.cancelReconnect();
    this.closeSocketAsClient();
    this.connecting = false;
    this.reduce({ type: "attemptsReset" });
    if (hadSocket) {
      this.reduce({ type: "nextConnectChosen", options: { initialStatus: "waiting" } });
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
      this.hiddenTimer = this.timers.setTimeout(() => {
        this.hiddenTimer = null;
        // A turn still running keeps its socket; look again later.
        if (PENDING_TURN.has(this.connection.status)) arm();
        else this.release();
      }, HIDDEN_RELEASE_MS);
    };
    arm();
  }

  windowVisible(): void {
    this.cancelHiddenRelease();
    if (this.released) {
      this.released = false;
      void this.reconnect();
    } else if (this.reconnectTimer !== null || this.connection.status === "error") {
      void this.reconnect();
    }
  }

  private cancelHiddenRelease(): void {
    if (this.hiddenTimer !== null) this.timers.clearTimeout(this.hiddenTimer);
    this.hiddenTimer = null;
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
    this.change({ type: "reset" });
  }

  /** A socket exists and is doing something useful (or a connect is under way). */
  hasLiveSocket(): boolean {
    if (this.connecting) return true;
    return this.socket !== null && LIVE.has(this.connection.status);
  }

  dispose(): void {
    this.generation += 1;
    this.cancelReconnect();
    this.cancelHiddenRelease();
    this.closeSocketAsClient();
    this.listeners.clear();
  }

  // ---- actions -----------------------------------------------------------------------------

  stopStreaming(): void {
    if (PENDING_TURN.has(this.connection.status)) this.socket?.stop();
  }

  setPlanMode(plan: boolean): void {
    this.change({ type: "planModeSet", plan });
    this.socket?.setMode(plan);
  }

  answerApproval(id: string, allow: boolean): void {
    this.socket?.approve(id, allow);
    this.change({ type: "approvalAnswered", id });
  }

  carryOn(): void {
    this.socket?.carryOn();
  }

  /** A new turn begins from the client: what the last one left behind is cleared. */
  clearLiveTurn(): void {
    this.change({ type: "liveTurnCleared" });
  }

  /** Reports a status the way a socket event would (the outbox uses it for "thinking"). */
  reportStatus(status: ChatStatus): void {
    this.onStatus(status);
  }

  // ---- handlers ----------------------------------------------------------------------------

  private onStatus(status: ChatStatus): void {
    // Handlers hear of the status before listeners react to it, so a listener that moves the
    // status on (the outbox reporting "thinking") is heard after, not before, this one.
    this.reduce({ type: "statusReported", status });
    this.events.onStatus?.(status);
    this.notify();
    if (status === "error" && !this.clientClosing) this.scheduleReconnect();
  }

  /** The named handlers one socket calls, with the connection's own work done first. */
  private handlersFor(generation: number): ChatEventHandlers {
    const events = this.events;
    const manager = this;
    const own: Partial<ChatEventHandlers> = {
      onStatus: (status) => manager.onStatus(status),
      onError(message) {
        manager.change({ type: "socketFailed", message });
        events.onError?.(message);
      },
      onClosed(code, handshakeComplete) {
        manager.reduce({ type: "socketClosed", code, handshakeComplete });
        events.onClosed?.(code, handshakeComplete);
      },
      onConnected() {
        manager.reduce({ type: "handshake" });
        manager.hooks.onHandshake?.();
        events.onConnected?.();
      },
      onSession(session) {
        const previous = manager.view.current;
        manager.change({ type: "sessionStarted", session });
        manager.hooks.onSessionStart?.(session, previous);
        events.onSession?.(session);
      },
      onTurnComplete() {
        manager.change({ type: "turnCompleted" });
        events.onTurnComplete?.();
      },
      onTurnMeta(meta) {
        manager.change({ type: "turnMetaReceived", meta });
        events.onTurnMeta?.(meta);
      },
      onTurnFailed(message, limit) {
        manager.change({ type: "turnFailed", message, limit });
        events.onTurnFailed?.(message, limit);
      },
      onApprovalRequest(request) {
        manager.change({ type: "approvalRequested", request });
        events.onApprovalRequest?.(request);
      },
      onMode(plan) {
        manager.change({ type: "planModeSet", plan });
        events.onMode?.(plan);
      },
      onFollowups(suggestions) {
        manager.change({ type: "followupsReceived", suggestions });
        events.onFollowups?.(suggestions);
      },
      onThreadActivity(sessionId, working, author) {
        if (sessionId !== null && sessionId === manager.connection.activeSessionId) {
          manager.change({ type: "workingChanged", working: working && author ? author : null });
        }
        events.onThreadActivity?.(sessionId, working, author);
      },
      onDriverEnd(kept) {
        if (PENDING_TURN.has(manager.connection.status)) manager.onStatus("connected");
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
}
