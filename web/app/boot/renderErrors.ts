// A render error that no boundary caught takes the whole root down. It goes to error capture
// (when a destination is configured) and, as React would do by itself, to the browser's own
// error reporting, so it shows in the console and reaches window "error" listeners such as
// the debug log. Errors caught by a boundary are reported by that boundary.
import type { RootOptions } from "react-dom/client";
import { captureError } from "../../platform/errors/errorCapture";

export function reportUncaughtRenderError(error: unknown, info: { componentStack?: string }): void {
  captureError(error, { source: "render", componentStack: info.componentStack });
  if (typeof globalThis.reportError === "function") globalThis.reportError(error);
  else console.error(error);
}

export const rootErrorOptions: RootOptions = { onUncaughtError: reportUncaughtRenderError };
