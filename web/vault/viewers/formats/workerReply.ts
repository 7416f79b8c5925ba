// The worker side of a conversion: one request in, one reply out. A failure goes back as the
// sentence to show, and its details to the worker's console for whoever is debugging.
import { refusalText } from "./previewRefusal";

export type WorkerReply<T> = { ok: true; value: T } | { ok: false; message: string };

export function answerRequests<Request, Value>(handle: (request: Request) => Value | Promise<Value>): void {
  self.onmessage = async (event: MessageEvent<Request>) => {
    let reply: WorkerReply<Value>;
    try {
      reply = { ok: true, value: await handle(event.data) };
    } catch (error) {
      console.warn("Reading the file for its preview failed", error);
      reply = { ok: false, message: refusalText(error) };
    }
    self.postMessage(reply);
  };
}
