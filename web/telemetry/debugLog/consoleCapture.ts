// Console output still reaches the developer tools; each call is also recorded as a "log" entry.
import { consoleMessage } from "./consoleMessage";
import type { RecordedFields } from "./pipeline";
import type { LogLevel } from "./types";

const LEVELS: readonly LogLevel[] = ["log", "info", "warn", "error", "debug"];

export function captureConsole(target: Console, record: (fields: RecordedFields) => void, isEnabled: () => boolean): void {
  for (const level of LEVELS) {
    const original = target[level];
    target[level] = function recordedConsole(this: unknown, ...args: unknown[]) {
      original.apply(this ?? target, args);
      // The message is built only when it will be kept: formatting objects is the costly part.
      if (isEnabled()) record({ kind: "log", level, message: consoleMessage(args) });
    };
  }
}
