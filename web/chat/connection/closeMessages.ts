// What the user reads when the chat socket closes, by close code.

export const CANT_REACH = "Can't reach Velto right now. Trying again…";
export const DROPPED_TRYING = "The connection to Velto dropped. Trying again…";

const MESSAGES: Record<number, string> = {
  1006: CANT_REACH,
  1013: CANT_REACH,
  1008: "Velto couldn't let this chat connect. Try signing in again.",
  1011: "Something went wrong on Velto's side. Try again in a moment.",
  4429: "Velto is open in too many tabs or windows. Close one, then reconnect here.",
};

export function closeMessage(code: number): string {
  return MESSAGES[code] ?? "The connection to Velto dropped. Try again.";
}

/** A socket error event: before the handshake the service was never reached. */
export function socketErrorMessage(handshakeComplete: boolean): string {
  return handshakeComplete ? DROPPED_TRYING : CANT_REACH;
}
