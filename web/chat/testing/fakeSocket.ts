// A stand-in for the browser's WebSocket in chat tests: records what the client sent and lets
// the test play the service's side (open, events, errors, closes) one step at a time.
import { SOCKET_OPEN, type SocketLike } from "../types";

export class FakeSocket implements SocketLike {
  readyState = 0;
  onopen: SocketLike["onopen"] = null;
  onmessage: SocketLike["onmessage"] = null;
  onerror: SocketLike["onerror"] = null;
  onclose: SocketLike["onclose"] = null;
  readonly sent: Record<string, unknown>[] = [];
  closedByClient = false;

  constructor(readonly url: string) {}

  send(data: string): void {
    if (this.readyState !== SOCKET_OPEN) throw new Error("send on a socket that is not open");
    this.sent.push(JSON.parse(data));
  }

  close(): void {
    this.closedByClient = true;
    this.readyState = 3;
  }

  open(): void {
    this.readyState = SOCKET_OPEN;
    this.onopen?.({});
  }

  /** The service sends one event (an object is sent as JSON, a string as it is). */
  event(event: Record<string, unknown> | string): void {
    this.onmessage?.({ data: typeof event === "string" ? event : JSON.stringify(event) });
  }

  /** The usual start: open, session_start for `sessionId`, status "ready". */
  handshake(sessionId = "home"): void {
    this.open();
    this.event({ type: "session_start", session_id: sessionId, resumed: true, message_count: 0 });
    this.event({ type: "status", status: "ready" });
  }

  /** The connection fails as a browser reports it: an error event, then the close. */
  fail(code = 1006): void {
    this.readyState = 3;
    this.onerror?.({});
    this.onclose?.({ code, reason: "" });
  }

  /** The service closes with a close frame (no error event before it). */
  serverClose(code: number, reason = ""): void {
    this.readyState = 3;
    this.onclose?.({ code, reason });
  }

  sentOfType(type: string): Record<string, unknown>[] {
    return this.sent.filter((frame) => frame.type === type);
  }
}

/** Every socket a test's client opened, newest last. */
export function socketFactory() {
  const sockets: FakeSocket[] = [];
  return {
    sockets,
    createSocket: (url: string) => {
      const socket = new FakeSocket(url);
      sockets.push(socket);
      return socket;
    },
    latest: () => {
      const socket = sockets[sockets.length - 1];
      if (!socket) throw new Error("no socket was opened");
      return socket;
    },
  };
}
