// Chat event handlers that write down every call, in order, for tests to read back.
import { HANDLER_NAMES } from "../connection/handlerNames";
import type { ChatEventHandlers } from "../types";

export type HandlerCall = [keyof ChatEventHandlers, ...unknown[]];

export function recordingHandlers() {
  const calls: HandlerCall[] = [];
  const handlers = {} as Record<string, (...args: unknown[]) => void>;
  for (const name of HANDLER_NAMES) handlers[name] = (...args: unknown[]) => void calls.push([name, ...args]);
  return {
    handlers: handlers as unknown as ChatEventHandlers,
    calls,
    names: () => calls.map(([name]) => name),
    of: (name: keyof ChatEventHandlers) => calls.filter(([called]) => called === name).map(([, ...args]) => args),
    statuses: () => calls.filter(([name]) => name === "onStatus").map(([, status]) => status),
    clear: () => void calls.splice(0),
  };
}
