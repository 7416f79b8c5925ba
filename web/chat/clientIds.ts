// Ids the client makes for messages and tool entries. One counter serves both, so two ids
// made in the same millisecond never collide.

let counter = 0;

/** "msg-{ms}-{n}"; the counter is shared with tool entry ids and goes up before each use. */
export function newMessageId(now: number = Date.now()): string {
  counter += 1;
  return `msg-${now}-${counter}`;
}

export function newToolId(now: number = Date.now()): string {
  counter += 1;
  return `tool-${now}-${counter}`;
}
