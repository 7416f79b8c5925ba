// The frames the client sends. Kept in one place so the wire names are written once.

export type ClientFrame =
  | { type: "message"; content: string; id: string; voice?: true }
  | { type: "stop" }
  | { type: "mode"; plan: boolean }
  | { type: "steer"; id: string; content: string }
  | { type: "unsteer"; id: string }
  | { type: "approval"; id: string; allow: boolean }
  | { type: "continue" };

export function messageFrame(id: string, content: string, voice?: boolean): ClientFrame {
  // `voice` is left out entirely for typed messages, never sent as false.
  return voice ? { type: "message", content, id, voice: true } : { type: "message", content, id };
}

export function encodeClientFrame(frame: ClientFrame): string {
  return JSON.stringify(frame);
}
