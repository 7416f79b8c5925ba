// Which conversation the chat shows, and everything that changes it: switching threads,
// fresh standing and incognito conversations, reading a thread's history (with the offline
// copy standing in when the service cannot be reached), the session list, and compacting,
// forking and cutting the active thread. Plain TypeScript around the connection manager and the
// transcript store, so every step runs in tests with a fake socket and a fake fetch.
import { friendlyErrorMessage } from "../../platform/errors/friendlyError";
import type { ConnectionManager } from "../connection/connectionManager";
import type { ChatMessage, SessionListEntry, SessionStart } from "../types";
import type { OfflineCopies } from "./offlineCopies";
import type { SessionMessagesResult, SessionsApi } from "./sessionsApi";
import { INITIAL_SESSIONS_STATE, type SessionsState } from "./sessionsState";
import { HOME_THREAD } from "./threadIds";
import { TranscriptCache } from "./transcriptCache";
import type { TranscriptStore } from "./transcriptStore";

export const LIST_PAGE_SIZE = 20;
export const LIST_REFRESH_MAX = 100;

export const SWITCH_FAILED = "Could not switch thread.";
export const TRUNCATE_FAILED = "Could not edit the thread.";
export const COMPACT_TOO_SHORT = "This conversation is too short to compact.";
export const COMPACT_FAILED = "Could not compact the conversation.";
export const FORK_FAILED = "Could not copy the conversation.";
export const INCOGNITO_RESTARTED =
  "The connection dropped, so this incognito chat started over. Incognito chats aren't saved, so the earlier messages are gone.";

export interface SessionsControllerDeps {
  manager: ConnectionManager;
  transcript: TranscriptStore;
  api: SessionsApi;
  offline: OfflineCopies;
  /** An error toast. */
  reportError(message: string): void;
  /** Puts the focus in the composer once it can take input. */
  focusComposer?(): void;
  now?: () => number;
}

/** How many entries a refresh reads: the list so far rounded up to whole pages, within limits. */
export function refreshPageSize(listed: number): number {
  return Math.min(LIST_REFRESH_MAX, Math.max(LIST_PAGE_SIZE, Math.ceil(listed / LIST_PAGE_SIZE) * LIST_PAGE_SIZE));
}

/** How many user messages come before the message `messageId` (its ordinal when it is one). */
export function userOrdinalOf(messages: readonly ChatMessage[], messageId: string): number {
  let ordinal = 0;
  for (const message of messages) {
    if (message.id === messageId) return ordinal;
    if (message.role === "user") ordinal += 1;
  }
  return ordinal;
}

export class SessionsController {
  private state: SessionsState = INITIAL_SESSIONS_STATE;
  private readonly listeners = new Set<() => void>();
  private readonly cache = new TranscriptCache();
  /** Threads whose history a switch is reading, so their `session_start` reads it no second time. */
  private readonly switchLoads = new Set<string>();
  private readonly prefetching = new Set<string>();
  private profileId: string | null = null;
  private viewingAsUser: () => boolean = () => false;
  /** Bumped on a profile change: list replies for the previous profile are dropped. */
  private listGeneration = 0;
  private readonly now: () => number;

  constructor(private readonly deps: SessionsControllerDeps) {
    this.now = deps.now ?? Date.now;
  }

  // ---- store -------------------------------------------------------------------------------

  getState = (): SessionsState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private update(patch: Partial<SessionsState>): void {
    this.state = { ...this.state, ...patch };
    for (const listener of [...this.listeners]) listener();
  }

  private activeSessionId(): string | null {
    return this.deps.manager.getState().activeSessionId;
  }

  private bumpOpenCounter(): void {
    this.update({ openCounter: this.state.openCounter + 1 });
  }

  // ---- the world ---------------------------------------------------------------------------

  /**
   * A new active profile: nothing of the previous one stays in memory, the home thread's offline
   * copy stands in until the service answers, and the session list is read.
   */
  async setProfile(profileId: string | null, viewingAsUser: () => boolean = () => false): Promise<void> {
    this.profileId = profileId;
    this.viewingAsUser = viewingAsUser;
    this.listGeneration += 1;
    this.forgetThreads();
    this.update({ list: [], total: 0, sessionsError: null, sessionsLoading: false });
    if (!profileId) return;
    const refresh = this.refreshSessions();
    const copy = await this.deps.offline.read(profileId, HOME_THREAD);
    const { incognito } = this.deps.manager.getState();
    const active = this.activeSessionId();
    if (
      copy &&
      copy.length > 0 &&
      profileId === this.profileId &&
      this.deps.transcript.messages().length === 0 &&
      !incognito &&
      (active === null || active === HOME_THREAD)
    ) {
      this.deps.transcript.setMessages(copy);
    }
    await refresh;
  }

  /** A new profile epoch: the cached transcripts and switch marks belong to the old one. */
  forgetThreads(): void {
    this.cache.clear();
    this.switchLoads.clear();
    this.prefetching.clear();
  }

  // ---- session_start -------------------------------------------------------------------------

  /** The service bound the socket to `session` (the connection state already holds it). */
  onSessionStart(session: SessionStart, previous: SessionStart | null): void {
    if (session.incognito) {
      if (previous?.incognito && previous.sessionId !== session.sessionId) {
        this.deps.transcript.reset();
        this.deps.manager.showError(INCOGNITO_RESTARTED);
      }
      return;
    }
    this.noteSessionInList(session);
    const id = session.sessionId;
    if (this.switchLoads.has(id)) this.switchLoads.delete(id);
    else if (session.messageCount > 0 && !this.state.switching) void this.loadSessionHistory(id, false);
  }

  private noteSessionInList(session: SessionStart): void {
    const at = new Date(this.now()).toISOString();
    const list = this.state.list;
    const index = list.findIndex((entry) => entry.session_id === session.sessionId);
    if (index === -1) {
      const entry: SessionListEntry = {
        session_id: session.sessionId,
        created_at: at,
        last_activity: at,
        message_count: session.messageCount,
      };
      this.update({ list: [entry, ...list], total: this.state.total + 1 });
    } else {
      const updated = list.slice();
      updated[index] = { ...list[index]!, last_activity: at, message_count: session.messageCount };
      this.update({ list: updated });
    }
  }

  /** A socket reached the service: a list that failed while it was away is read again. */
  onReconnected(): void {
    if (this.state.sessionsError !== null) void this.refreshSessions();
  }

  /** Someone started or stopped working in a thread: its list entry shows it. */
  onThreadActivity(sessionId: string | null, working: boolean): void {
    if (sessionId === null) return;
    const index = this.state.list.findIndex((entry) => entry.session_id === sessionId);
    if (index === -1 || (this.state.list[index]!.working ?? false) === working) return;
    const list = this.state.list.slice();
    list[index] = { ...list[index]!, working };
    this.update({ list });
  }

  // ---- history -----------------------------------------------------------------------------

  /** The thread's messages; when the read fails, its offline copy where there is one. */
  private async loadWithFallback(sessionId: string): Promise<SessionMessagesResult> {
    const result = await this.deps.api.fetchSessionMessages(sessionId);
    const profileId = this.profileId;
    if (!profileId || this.deps.manager.getState().incognito) return result;
    if (!result.error) {
      if (!this.viewingAsUser()) void this.deps.offline.save(profileId, sessionId, result.messages, this.now());
      return result;
    }
    const copy = await this.deps.offline.read(profileId, sessionId);
    return copy ? { messages: copy } : result;
  }

  async loadSessionHistory(sessionId: string, showErrors: boolean): Promise<void> {
    const result = await this.loadWithFallback(sessionId);
    if (this.activeSessionId() !== sessionId) return;
    if (result.messages.length > 0) this.cache.set(sessionId, result.messages);
    if (result.messages.length > 0 || showErrors) this.deps.transcript.setMessages(result.messages);
    if (result.error && showErrors) this.update({ switchError: result.error });
    // The thread was read after all (the service is back): an earlier failure no longer holds.
    else if (!result.error && this.state.switchError !== null) this.update({ switchError: null });
  }

  prefetchSession(sessionId: string): void {
    if (this.cache.has(sessionId) || this.prefetching.has(sessionId)) return;
    this.prefetching.add(sessionId);
    void this.deps.api.fetchSessionMessages(sessionId).then((result) => {
      // A profile change in between cleared the set: the reply belongs to the old profile.
      if (!this.prefetching.delete(sessionId)) return;
      if (!result.error && result.messages.length > 0) this.cache.set(sessionId, result.messages);
    });
  }

  /** The cached transcript of a thread, if any (the earlier-conversations view reads it). */
  cachedTranscript(sessionId: string): readonly ChatMessage[] | undefined {
    return this.cache.get(sessionId);
  }

  // ---- switching ---------------------------------------------------------------------------

  async switchSession(sessionId: string): Promise<void> {
    const { manager, transcript } = this.deps;
    const connection = manager.getState();
    if (
      connection.activeSessionId === sessionId &&
      connection.current?.sessionId === sessionId &&
      this.state.switchError === null &&
      transcript.messages().length > 0
    ) {
      this.bumpOpenCounter();
      return;
    }

    this.update({ openCounter: this.state.openCounter + 1, switchError: null });
    const previous = connection.activeSessionId;
    const shown = transcript.messages();
    // An incognito conversation is never kept, not even in memory.
    if (previous && !connection.incognito && shown.length > 0) this.cache.set(previous, shown);

    manager.beginSwitch(sessionId);
    this.switchLoads.add(sessionId);
    const cached = this.cache.get(sessionId);
    if (cached) {
      // A switch still loading an uncached thread must not leave its placeholder over this one.
      if (this.state.switching) this.update({ switching: false });
      transcript.reset(cached);
      manager.setCurrentSession({ sessionId, resumed: true, messageCount: cached.length, incognito: false });
    } else {
      // The previous thread stays visible under the loading placeholder; its live turn does not.
      transcript.reset(shown);
      this.update({ switching: true });
    }

    const load = this.loadWithFallback(sessionId);
    void manager.switchThread(sessionId);

    try {
      const result = await load;
      if (this.activeSessionId() === sessionId) {
        if (result.error) {
          this.switchLoads.delete(sessionId);
          this.update({ switchError: result.error });
        } else {
          this.cache.set(sessionId, result.messages);
          transcript.setMessages(result.messages);
          manager.setCurrentSession({ sessionId, resumed: true, messageCount: result.messages.length, incognito: false });
        }
      }
    } catch (error) {
      if (this.activeSessionId() === sessionId) this.update({ switchError: friendlyErrorMessage(error, SWITCH_FAILED) });
    } finally {
      if (this.activeSessionId() === sessionId) this.update({ switching: false });
    }
  }

  retrySwitchSession(): Promise<void> {
    const id = this.activeSessionId();
    return id ? this.switchSession(id) : Promise.resolve();
  }

  dismissSwitchSessionError(): void {
    if (this.state.switchError !== null) this.update({ switchError: null });
  }

  // ---- fresh conversations -----------------------------------------------------------------

  /** Back to the standing conversation, unless it is already the one shown. */
  openStandingThread(): void {
    const { incognito, activeSessionId } = this.deps.manager.getState();
    if (incognito || (activeSessionId !== null && activeSessionId !== HOME_THREAD)) this.startFresh(false);
  }

  newIncognitoSession(): void {
    this.startFresh(true);
  }

  private startFresh(incognito: boolean): void {
    this.bumpOpenCounter();
    this.deps.transcript.reset();
    this.update({ switchError: null, switching: false });
    void this.deps.manager.startFresh(incognito).then(() => {
      if (!incognito) void this.refreshSessions();
      this.deps.focusComposer?.();
    });
  }

  // ---- the session list --------------------------------------------------------------------

  async refreshSessions(): Promise<void> {
    // Every call is made for the active profile; without one there is nothing to list.
    if (!this.profileId) return;
    const generation = this.listGeneration;
    const perPage = refreshPageSize(this.state.list.length);
    this.update({ sessionsLoading: true });
    const result = await this.deps.api.listSessions({ page: 1, perPage, sort: "recent", channels: "exclude" });
    if (generation !== this.listGeneration) return;
    if (result.error) {
      // The entries already listed stay: a failed refresh must not empty the list.
      this.update({ sessionsError: result.error, sessionsLoading: false });
      return;
    }
    this.update({
      list: this.withWorkingMarks(result.sessions),
      total: result.total,
      sessionsError: null,
      sessionsLoading: false,
    });
  }

  async loadMoreSessions(): Promise<void> {
    if (!this.profileId) return;
    const generation = this.listGeneration;
    const page = Math.floor(this.state.list.length / LIST_PAGE_SIZE) + 1;
    const result = await this.deps.api.listSessions({ page, perPage: LIST_PAGE_SIZE, sort: "recent", channels: "exclude" });
    if (generation !== this.listGeneration) return;
    if (result.error) {
      this.update({ sessionsError: result.error });
      return;
    }
    const listed = new Set(this.state.list.map((entry) => entry.session_id));
    const added = result.sessions.filter((entry) => !listed.has(entry.session_id));
    this.update({ list: [...this.state.list, ...added], total: result.total, sessionsError: null });
  }

  private withWorkingMarks(entries: SessionListEntry[]): SessionListEntry[] {
    const working = new Set(this.state.list.filter((entry) => entry.working).map((entry) => entry.session_id));
    return working.size === 0 ? entries : entries.map((entry) => (working.has(entry.session_id) ? { ...entry, working: true } : entry));
  }

  hasMoreSessions(): boolean {
    return this.state.list.length < this.state.total;
  }

  // ---- compact, fork, cut ------------------------------------------------------------------

  /** Cuts the thread at the user message `messageId`, `ordinal` user messages in. */
  async truncateThread(ordinal: number, messageId: string): Promise<boolean> {
    const sessionId = this.activeSessionId();
    if (!sessionId) return false;
    const ok = await this.deps.api.truncateSession(sessionId, ordinal);
    if (!ok) {
      this.deps.reportError(TRUNCATE_FAILED);
      return false;
    }
    this.cache.delete(sessionId);
    if (this.activeSessionId() === sessionId) this.deps.transcript.cutBefore(messageId);
    return true;
  }

  async compactThread(): Promise<boolean> {
    const sessionId = this.activeSessionId();
    if (!sessionId) return false;
    this.update({ compacting: true });
    try {
      const outcome = await this.deps.api.compactSession(sessionId);
      if (outcome !== "ok") {
        this.deps.reportError(outcome === "too_short" ? COMPACT_TOO_SHORT : COMPACT_FAILED);
        return false;
      }
      this.cache.delete(sessionId);
      const result = await this.deps.api.fetchSessionMessages(sessionId);
      if (!result.error && this.activeSessionId() === sessionId) {
        this.cache.set(sessionId, result.messages);
        this.deps.transcript.setMessages(result.messages);
      }
      return true;
    } finally {
      this.update({ compacting: false });
    }
  }

  async forkThread(): Promise<boolean> {
    const sessionId = this.activeSessionId();
    if (!sessionId) return false;
    const copy = await this.deps.api.forkSession(sessionId);
    if (!copy) {
      this.deps.reportError(FORK_FAILED);
      return false;
    }
    await this.switchSession(copy);
    return true;
  }
}
