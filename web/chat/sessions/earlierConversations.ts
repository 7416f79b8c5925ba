// Earlier conversations above the home thread: scrolling up past the start of the standing
// conversation reads the next older conversation from the session list, one per request, and
// puts its messages above those already shown. Task and workflow conversations belong to their
// own screens and are skipped. Everything read is dropped when the live thread changes.
import type { ConnectionManager } from "../connection/connectionManager";
import type { ChatMessage, SessionListEntry } from "../types";
import type { SessionsApi } from "./sessionsApi";
import type { SessionsController } from "./sessionsController";
import { HOME_THREAD, threadKind } from "./threadIds";

export interface EarlierConversationsState {
  messages: readonly ChatMessage[];
  hasOlder: boolean;
  loading: boolean;
}

export interface EarlierConversationsDeps {
  manager: ConnectionManager;
  sessions: SessionsController;
  api: Pick<SessionsApi, "fetchSessionMessages">;
}

const isCandidate = (live: string) => (entry: SessionListEntry) =>
  entry.session_id !== live && !entry.workflow_id && threadKind(entry.session_id) !== "task";

export class EarlierConversations {
  private messages: readonly ChatMessage[] = [];
  private cursor = 0;
  private loading = false;
  /** Bumped whenever what was read no longer belongs to the live thread. */
  private generation = 0;
  private liveSessionId: string | null;
  private snapshot: EarlierConversationsState;
  private readonly listeners = new Set<() => void>();

  constructor(private readonly deps: EarlierConversationsDeps) {
    this.liveSessionId = deps.manager.getState().activeSessionId;
    this.snapshot = this.compute();
    deps.manager.subscribe(() => {
      const live = deps.manager.getState().activeSessionId;
      if (live !== this.liveSessionId) {
        this.liveSessionId = live;
        this.reset();
      } else this.refresh();
    });
    deps.sessions.subscribe(() => this.refresh());
  }

  getState = (): EarlierConversationsState => this.snapshot;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** What was read goes (the live thread or the enabled state changed). */
  reset(): void {
    this.generation += 1;
    this.messages = [];
    this.cursor = 0;
    this.loading = false;
    this.refresh();
  }

  private applies(): boolean {
    const { activeSessionId, incognito } = this.deps.manager.getState();
    return activeSessionId === HOME_THREAD && !incognito;
  }

  private candidates(): SessionListEntry[] {
    return this.deps.sessions.getState().list.filter(isCandidate(HOME_THREAD));
  }

  private compute(): EarlierConversationsState {
    const hasOlder = this.applies() && (this.cursor < this.candidates().length || this.deps.sessions.hasMoreSessions());
    return { messages: this.messages, hasOlder, loading: this.loading };
  }

  private refresh(): void {
    const next = this.compute();
    const previous = this.snapshot;
    if (next.messages === previous.messages && next.hasOlder === previous.hasOlder && next.loading === previous.loading) return;
    this.snapshot = next;
    for (const listener of [...this.listeners]) listener();
  }

  /** Reads the next older conversation, or the next page of the list when all are read. */
  async loadOlder(): Promise<void> {
    if (this.loading || !this.applies()) return;
    const candidates = this.candidates();
    const generation = this.generation;
    this.loading = true;
    this.refresh();
    try {
      if (this.cursor >= candidates.length) {
        if (this.deps.sessions.hasMoreSessions()) await this.deps.sessions.loadMoreSessions();
        return;
      }
      const candidate = candidates[this.cursor]!;
      this.cursor += 1;
      const result = await this.deps.api.fetchSessionMessages(candidate.session_id);
      if (generation !== this.generation) return;
      if (!result.error && result.messages.length > 0) this.messages = [...result.messages, ...this.messages];
    } finally {
      if (generation === this.generation) {
        this.loading = false;
        this.refresh();
      }
    }
  }
}
