// A model of the service's side of the chat, small enough to read in one go, for randomised
// tests of the client. It behaves like the real service where the client's promises depend on
// it: a message is stored once per id and answered "received" on the socket that carried it
// (a repeat is acknowledged again but never stored or answered twice); a stored message queues a
// turn, turns run one after another and every event goes to every socket on the thread; a steer
// joins the running turn and is stored and confirmed with "steered" at the turn's next step, or
// becomes the next message when no turn runs. Frames and events travel in order, one at a time
// when the test says so, and whatever was still travelling when the service ends a socket is lost.
import type { FakeSocket } from "./fakeSocket";

export const THREAD = "home";

export interface StoredMessage {
  id: string;
  text: string;
}

type Event = Record<string, unknown>;

/** One socket as the service sees it. */
export interface SocketLink {
  readonly socket: FakeSocket;
  readonly name: string;
  /** Frames of `socket.sent` the service has read. */
  read: number;
  /** Events on their way to the client. */
  readonly inbox: Event[];
  accepted: boolean;
  /** On the thread: it hears the turns' events. */
  joined: boolean;
  /** The service ended it, or saw the client close it; it reads nothing more. */
  gone: boolean;
}

interface Turn {
  steps: Event[];
  steers: { id: string; content: string }[];
}

export class ChatServiceModel {
  readonly stored: StoredMessage[] = [];
  readonly links: SocketLink[] = [];
  private turn: Turn | null = null;
  private queuedTurns = 0;
  private turnsRun = 0;

  /** The client opened `socket`; nothing reaches either side until the test moves it. */
  attach(socket: FakeSocket): SocketLink {
    const link: SocketLink = { socket, name: `s${this.links.length + 1}`, read: 0, inbox: [], accepted: false, joined: false, gone: false };
    this.links.push(link);
    return link;
  }

  canAccept(link: SocketLink): boolean {
    return !link.accepted && !link.gone && !link.socket.closedByClient;
  }

  /** The socket opens and the handshake is on its way, after "waiting" when the agent starts. */
  accept(link: SocketLink, agentStarting: boolean): void {
    link.accepted = true;
    link.socket.open();
    if (agentStarting) link.inbox.push({ type: "status", status: "waiting" });
    link.inbox.push({ type: "session_start", session_id: THREAD, resumed: this.stored.length > 0, message_count: this.stored.length, incognito: false });
    link.inbox.push({ type: "status", status: "ready" });
    link.joined = true;
  }

  unreadFrames(link: SocketLink): number {
    return link.gone ? 0 : link.socket.sent.length - link.read;
  }

  /** The service reads the next frame the client sent on `link`. */
  readFrame(link: SocketLink): Event {
    const frame = link.socket.sent[link.read++]!;
    const id = String(frame.id);
    const content = String(frame.content);
    switch (frame.type) {
      case "message":
        if (this.store(id, content)) this.queueTurn();
        link.inbox.push({ type: "received", id });
        break;
      case "steer":
        if (this.turn) {
          if (!this.turn.steers.some((steer) => steer.id === id)) this.turn.steers.push({ id, content });
        } else {
          const fresh = this.store(id, content);
          this.emit({ type: "steered", id, content });
          if (fresh) this.queueTurn();
        }
        break;
      case "unsteer":
        if (this.turn) this.turn.steers = this.turn.steers.filter((steer) => steer.id !== id);
        break;
    }
    return frame;
  }

  /** The next event on its way to the client arrives. */
  deliver(link: SocketLink): Event {
    const event = link.inbox.shift()!;
    link.socket.event(event);
    return event;
  }

  /** The service notices the client closed `link`, after the frames sent before the close. */
  noticeClientClose(link: SocketLink): void {
    link.gone = true;
    link.joined = false;
  }

  /**
   * The service ends `link`: the client sees an error and a close (a vanished connection) or
   * only a close frame. Frames and events still travelling are lost.
   */
  end(link: SocketLink, code: number, withError: boolean): void {
    link.gone = true;
    link.joined = false;
    link.inbox.length = 0;
    link.read = link.socket.sent.length;
    if (withError) link.socket.fail(code);
    else link.socket.serverClose(code);
  }

  turnRunning(): boolean {
    return this.turn !== null;
  }

  /** The running turn takes the steers that arrived and emits its next event. */
  stepTurn(): Event {
    const turn = this.turn!;
    for (const steer of turn.steers.splice(0)) {
      this.store(steer.id, steer.content);
      this.emit({ type: "steered", id: steer.id, content: steer.content });
    }
    const event = turn.steps.shift()!;
    this.emit(event);
    if (event.type === "done") {
      this.turn = null;
      this.startNext();
    }
    return event;
  }

  idle(): boolean {
    return this.turn === null && this.queuedTurns === 0;
  }

  /**
   * The conversation calls: the session list and a thread's history both come back empty, so
   * what the chat shows is built from live events and the outbox alone. (A history read
   * replaces the transcript wholesale; the session flows test it.)
   */
  fetch = async (path: string): Promise<Response> => {
    const url = new URL(path, "http://agent");
    if (url.pathname.endsWith("/messages")) return Response.json({ messages: [], total: 0, total_pages: 1 });
    if (url.pathname.endsWith("/sessions")) return Response.json({ sessions: [], total: 0 });
    return Response.json({ error: "not found" }, { status: 404 });
  };

  private store(id: string, text: string): boolean {
    if (this.stored.some((message) => message.id === id)) return false;
    this.stored.push({ id, text });
    return true;
  }

  private queueTurn(): void {
    this.queuedTurns += 1;
    if (!this.turn) this.startNext();
  }

  private startNext(): void {
    if (this.queuedTurns === 0) return;
    this.queuedTurns -= 1;
    this.turnsRun += 1;
    this.turn = {
      steps: [
        { type: "chunk", content: `reply ${this.turnsRun}` },
        { type: "done", model: "scripted" },
      ],
      steers: [],
    };
  }

  private emit(event: Event): void {
    for (const link of this.links) if (link.joined) link.inbox.push(event);
  }
}
