// Every WebSocket records its open, error and close. The constructor itself is replaced, so
// sockets opened by any module (the chat connection included) are covered without knowing it.
import { maskedUrl, maskSecretsInText } from "./maskSecrets";
import type { RecordedFields } from "./pipeline";

const rounded = (ms: number) => Math.round(ms * 100) / 100;

export function captureWebSocket(
  target: { WebSocket: typeof WebSocket },
  record: (fields: RecordedFields) => void,
  clock: () => number = () => performance.now(),
): void {
  const Native = target.WebSocket;
  class RecordedWebSocket extends Native {
    constructor(url: string | URL, protocols?: string | string[]) {
      super(url, protocols);
      const started = clock();
      // `this.url` is already resolved against the page; the token in it is masked once here.
      const address = maskedUrl(this.url);
      const entry = (fields: { outcome: "success" | "error"; message: string; status?: number }) =>
        record({ kind: "network-request", transport: "websocket", url: address, method: "WS", ...fields, durationMs: rounded(clock() - started) });
      this.addEventListener("open", () => entry({ outcome: "success", message: "connected" }));
      this.addEventListener("error", () => entry({ outcome: "error", message: "connection error" }));
      this.addEventListener("close", (event) =>
        entry({
          outcome: event.wasClean ? "success" : "error",
          status: event.code,
          message: maskSecretsInText(event.reason.trim()) || (event.wasClean ? "closed" : "closed unexpectedly"),
        }),
      );
    }
  }
  target.WebSocket = RecordedWebSocket;
}
