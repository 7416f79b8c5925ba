// Everything the chat does without React: the connection manager, the outbox and its storage,
// the steering queue, sending a message, and handing every event to whoever subscribed. The
// provider only feeds it the world (profile, enabling, network, visibility) and shows its state.
import { newMessageId } from "./clientIds";
import { ConnectionManager, type ConnectionManagerDeps } from "./connection/connectionManager";
import { HANDLER_NAMES } from "./connection/handlerNames";
import { contentWithReferences, withPrefix } from "./messageContent";
import { Outbox, type UploadFile } from "./outbox/outbox";
import { OutboxPersistence, type OutboxStorage } from "./outbox/outboxPersistence";
import { EarlierConversations } from "./sessions/earlierConversations";
import { OfflineCopies } from "./sessions/offlineCopies";
import { createSessionsApi, type SessionsApi } from "./sessions/sessionsApi";
import { SessionsController } from "./sessions/sessionsController";
import { HOME_THREAD, resumesAfterReload } from "./sessions/threadIds";
import { TranscriptStore } from "./sessions/transcriptStore";
import { SteeringQueue, steerAsMessage } from "./outbox/steeringQueue";
import type { ChatEventHandlers, ChatStatus, OutboxFile, SessionStart, VaultReference } from "./types";

export const ACTIVE_SESSION_KEY = "velto-active-chat-session";

export type StaleArea = "tasks" | "task-threads" | "sessions";

export interface ChatControllerDeps extends ConnectionManagerDeps {
  upload: UploadFile;
  track?(event: string, properties: Record<string, unknown>): void;
  /** Cached lists another area owns that an event made stale. */
  markStale?(area: StaleArea): void;
  sessionStorage?: Pick<Storage, "getItem" | "setItem" | "removeItem"> | null;
  outboxStorage?: OutboxStorage;
  sessionsApi?: SessionsApi;
  offlineCopies?: OfflineCopies;
  /** An error toast. */
  reportError?(message: string): void;
  /** Puts the focus in the composer once it can take input (after a fresh conversation). */
  focusComposer?(): void;
}

export interface SendOptions {
  voice?: boolean;
}

export interface SendResult {
  id: string;
  /** It went to the running turn as a steer rather than into the outbox. */
  steered: boolean;
}

const PENDING_TURN = new Set<ChatStatus>(["thinking", "streaming"]);

export class ChatController {
  readonly manager: ConnectionManager;
  readonly outbox = new Outbox();
  readonly steering = new SteeringQueue();
  readonly transcript: TranscriptStore;
  readonly sessions: SessionsController;
  readonly earlier: EarlierConversations;
  /** The service's conversation calls, for screens that read threads beside the live one. */
  readonly sessionsApi: SessionsApi;
  private readonly persistence: OutboxPersistence;
  private readonly subscribers = new Set<Partial<ChatEventHandlers>>();
  private lastStatus: ChatStatus = "idle";
  private enabled = false;
  private epoch: number | null = null;
  private profileId: string | null = null;
  private readonly now: () => number;

  constructor(private readonly deps: ChatControllerDeps) {
    this.now = deps.now ?? Date.now;
    this.persistence = new OutboxPersistence(this.outbox, this.steering, deps.outboxStorage);
    this.transcript = new TranscriptStore(this.now);
    this.manager = new ConnectionManager(deps, this.eventsWithOwnWork(), {
      onNewSocket: () => {
        this.outbox.forgetSent();
        this.transcript.dropPendingReasoning();
      },
      onHandshake: () => {
        deps.markStale?.("tasks");
        this.sessions.onReconnected();
      },
      onSessionStart: (session, previous) => this.onSessionStart(session, previous),
    });
    const api = deps.sessionsApi ?? createSessionsApi();
    this.sessionsApi = api;
    this.sessions = new SessionsController({
      manager: this.manager,
      transcript: this.transcript,
      api,
      offline: deps.offlineCopies ?? new OfflineCopies(),
      reportError: (message) => deps.reportError?.(message),
      focusComposer: deps.focusComposer,
      now: this.now,
    });
    this.earlier = new EarlierConversations({ manager: this.manager, sessions: this.sessions, api });
    // The transcript hears every event first, so other subscribers see it already updated.
    this.subscribers.add(this.transcript.handlers((sessionId) => sessionId === null || sessionId === this.manager.getState().activeSessionId));
    this.manager.subscribe(() => this.onConnectionChange());
    this.outbox.subscribe(() => this.deliver());
  }

  /** `session_start`: the thread is bound; queued steers and the remembered thread follow it. */
  private onSessionStart(session: SessionStart, previous: SessionStart | null): void {
    this.steering.markAllUnsent();
    this.rememberActiveSession(session.incognito ? null : session.sessionId);
    this.sessions.onSessionStart(session, previous);
  }

  /** Hands every chat event to `handlers` until the returned function is called. */
  subscribe(handlers: Partial<ChatEventHandlers>): () => void {
    this.subscribers.add(handlers);
    return () => this.subscribers.delete(handlers);
  }

  private eventsWithOwnWork(): Partial<ChatEventHandlers> {
    const fanOut = {} as Record<string, (...args: unknown[]) => void>;
    for (const name of HANDLER_NAMES) {
      fanOut[name] = (...args: unknown[]) => {
        for (const handlers of [...this.subscribers]) {
          (handlers[name] as ((...args: unknown[]) => void) | undefined)?.(...args);
        }
      };
    }
    const events = fanOut as unknown as ChatEventHandlers;
    return {
      ...events,
      onReceived: (id) => {
        this.outbox.acknowledge(id);
        events.onReceived(id);
      },
      onSteered: (id, content) => {
        this.steering.remove(id);
        events.onSteered(id, content);
      },
      onSession: (session) => {
        events.onSession(session);
        // Entries typed before the thread was known now belong to it and may go out, and
        // steers the new socket never carried become ordinary messages.
        this.sendWhatWaits();
      },
      onTasksChanged: () => {
        this.deps.markStale?.("tasks");
        this.deps.markStale?.("task-threads");
        events.onTasksChanged();
      },
      onToolResult: (result) => {
        if (result.name === "tasks") this.deps.markStale?.("tasks");
        events.onToolResult(result);
      },
      onError: (message) => {
        this.transcript.dropPendingReasoning();
        events.onError(message);
      },
      onThreadActivity: (sessionId, working, author) => {
        this.sessions.onThreadActivity(sessionId, working);
        events.onThreadActivity(sessionId, working, author);
      },
      onMessage: (sessionId, message) => {
        if (sessionId !== this.manager.getState().activeSessionId) this.deps.markStale?.("sessions");
        events.onMessage(sessionId, message);
      },
    };
  }

  private rememberActiveSession(id: string | null): void {
    try {
      if (id) this.deps.sessionStorage?.setItem(ACTIVE_SESSION_KEY, id);
      else this.deps.sessionStorage?.removeItem(ACTIVE_SESSION_KEY);
    } catch {
      // Session storage may be unavailable; the thread is then simply not remembered.
    }
  }

  private storedActiveSession(): string | null {
    try {
      return this.deps.sessionStorage?.getItem(ACTIVE_SESSION_KEY) ?? null;
    } catch {
      return null;
    }
  }

  private onConnectionChange(): void {
    const { status } = this.manager.getState();
    const previous = this.lastStatus;
    this.lastStatus = status;
    // A turn ended: whatever was sent but never acknowledged goes out again.
    if (status === "connected" && PENDING_TURN.has(previous)) this.outbox.forgetSent();
    this.sendWhatWaits();
  }

  private sendWhatWaits(): void {
    // Steers the socket never carried become ordinary messages, shown as sent. The id stays
    // the same, so a steer the service did take in is recognised rather than taken twice. One
    // that surely starts a turn makes the window "thinking" and the rest wait for that turn;
    // one the service may already have starts nothing the window could wait for.
    while (this.manager.getState().status === "connected") {
      const steer = this.steering.takeFirstUnsent();
      if (!steer) break;
      this.outbox.add(steerAsMessage(steer));
      this.transcript.userSent({ id: steer.id, role: "user", content: steer.text, createdAt: steer.createdAt });
    }
    this.deliver();
  }

  private deliver(): void {
    const state = this.manager.getState();
    const sent = this.outbox.deliver({
      connection: this.manager.currentConnection(),
      status: state.status,
      activeSessionId: state.activeSessionId,
      upload: this.deps.upload,
    });
    // Only a message going out for the first time surely starts a turn; for one sent again the
    // service's own "status" says whether a turn follows, so the window never waits for nothing.
    if (sent > 0 && this.manager.getState().status === "connected") this.manager.reportStatus("thinking");
  }

  private addToOutbox(message: {
    id: string;
    text: string;
    prefix: string;
    attachments: VaultReference[];
    files: OutboxFile[];
    voice?: boolean;
  }): void {
    const state = this.manager.getState();
    const { files } = message;
    this.outbox.add({
      id: message.id,
      sessionId: state.current?.sessionId || null,
      text: message.text,
      prefix: message.prefix,
      createdAt: this.now(),
      ...(message.attachments.length > 0 ? { attachments: message.attachments } : {}),
      ...(files.length > 0 ? { files } : {}),
      ...(state.incognito ? { incognito: true as const } : {}),
      ...(message.voice ? { voice: true as const } : {}),
    });
  }

  /**
   * Sends what the user wrote: into the outbox, or, while a turn runs and nothing needs
   * uploading, to the running turn as a steer. Nothing happens for an empty message.
   */
  sendMessage(
    text: string,
    references: VaultReference[] = [],
    prefix = "",
    files: File[] = [],
    options: SendOptions = {},
  ): SendResult | null {
    const trimmed = text.trim();
    const content = contentWithReferences(trimmed, references);
    if (content === "" && files.length === 0) return null;
    const state = this.manager.getState();
    if (!state.incognito) {
      this.deps.track?.("chat_sent", { voice: options.voice === true, attachments: references.length + files.length });
    }
    const id = newMessageId(this.now());
    if (PENDING_TURN.has(state.status) && files.length === 0) {
      const sent = this.manager.currentConnection()?.steer(id, withPrefix(prefix, content)) ?? false;
      this.steering.add({
        id,
        sessionId: state.current?.sessionId || null,
        text: trimmed,
        createdAt: this.now(),
        sent,
        ...(state.incognito ? { incognito: true as const } : {}),
        ...(sent ? { sentBefore: true as const } : {}),
      });
      return { id, steered: true };
    }
    this.manager.clearLiveTurn();
    const outboxFiles = files.map((file) => ({ name: file.name, type: file.type, blob: file }));
    this.addToOutbox({ id, text: trimmed, prefix, attachments: references, files: outboxFiles, voice: options.voice });
    this.transcript.userSent({
      id,
      role: "user",
      content: trimmed,
      createdAt: this.now(),
      ...(references.length > 0 ? { attachments: references } : {}),
    });
    return { id, steered: false };
  }

  /** Drops a message that still waits to be sent, from the outbox and from the transcript. */
  discardMessage(id: string): void {
    this.outbox.acknowledge(id);
    this.transcript.remove(id);
  }

  /** Takes a queued steer back; the agent is told when it had already been sent. */
  unqueueMessage(id: string): void {
    const entry = this.steering.remove(id);
    if (entry?.sent) this.manager.currentConnection()?.unsteer(id);
  }

  // ---- the world around the chat -----------------------------------------------------------

  /** The active profile changed (or first became known): its stored outbox is loaded. */
  setProfile(profileId: string | null, viewingAsUser: () => boolean = () => false): Promise<void> {
    if (profileId === this.profileId) return Promise.resolve();
    // Another profile starts at its home thread; the remembered thread was the old profile's.
    if (this.profileId !== null && profileId !== null) this.rememberActiveSession(null);
    this.profileId = profileId;
    this.persistence.detach();
    this.outbox.clear();
    this.steering.clear();
    this.transcript.reset();
    const sessions = this.sessions.setProfile(profileId, viewingAsUser);
    if (!profileId) return sessions;
    const outbox = this.persistence.attach({
      profileId,
      activeSessionId: () => this.manager.getState().activeSessionId,
      viewingAsUser,
    });
    return Promise.all([outbox, sessions]).then(() => undefined);
  }

  /**
   * Turns the chat on or off for the profile epoch. Enabling (or a new epoch) starts from a
   * clean state with a forced connect, unless the same epoch already has a live socket.
   */
  setEnabled(enabled: boolean, epoch: number): void {
    if (!enabled) {
      if (this.enabled) {
        this.manager.reset();
        this.earlier.reset();
      }
      this.enabled = false;
      this.epoch = epoch;
      return;
    }
    // The first epoch seen is where we start, not a change: a reload resumes its channel thread.
    const epochChanged = this.epoch !== null && this.epoch !== epoch;
    const wasEnabled = this.enabled;
    this.enabled = true;
    this.epoch = epoch;
    if (wasEnabled && !epochChanged) return;
    // Just enabled, or a new epoch: the list is read afresh and earlier conversations go.
    this.earlier.reset();
    void this.sessions.refreshSessions();
    if (!epochChanged && this.manager.hasLiveSocket()) return;
    let resume = HOME_THREAD;
    if (epochChanged) {
      this.rememberActiveSession(null);
      this.sessions.forgetThreads();
      this.transcript.reset();
    } else {
      const stored = this.storedActiveSession();
      if (resumesAfterReload(stored)) resume = stored;
    }
    this.manager.reset();
    this.manager.setResumeSessionId(resume);
    void this.manager.connect({ force: true });
  }

  /** Signing out: nothing of this account stays in memory or on disk. */
  async forgetOfflineData(clearStored: () => Promise<void>): Promise<void> {
    this.persistence.detach();
    this.profileId = null;
    this.outbox.clear();
    this.steering.clear();
    await this.persistence.flushed();
    await clearStored();
  }

  dispose(): void {
    this.persistence.detach();
    this.manager.dispose();
    this.subscribers.clear();
  }
}
