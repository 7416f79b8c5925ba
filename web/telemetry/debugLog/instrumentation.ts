// Installed first thing at start, before any other module can log, fetch or open a socket.
// Recording itself waits for debug mode: with it off each call costs one flag check.
import { captureConsole } from "./consoleCapture";
import { debugLog } from "./debugLog";
import { isDebugModeEnabled } from "./debugMode";
import { captureFetch } from "./fetchCapture";
import { maskedUrl } from "./maskSecrets";
import { captureWebSocket } from "./socketCapture";

let installed = false;

export function installDebugInstrumentation(): void {
  if (installed || typeof window === "undefined") return;
  installed = true;
  const record = debugLog.record;
  captureConsole(console, record, isDebugModeEnabled);
  captureFetch(window, record, isDebugModeEnabled);
  captureWebSocket(window, record);
  // Whatever waits in the queue is written before the page goes away.
  window.addEventListener("pagehide", () => void debugLog.queue?.flush());
}

/** Records a link the link interceptor sent to the system's browser. */
export function recordExternalLink(href: string): void {
  if (!isDebugModeEnabled()) return;
  debugLog.record({ kind: "external-link", href: maskedUrl(href, window.location.href) });
}
