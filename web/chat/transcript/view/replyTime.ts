// The time under a reply (" · took …" when the turn's length is known) and its tooltip lines.
import type { ChatMessage } from "../../types";
import { durationText } from "./durationText";

export type TimeFormat = (ms: number) => string;

// One formatter for every time shown: building one per call is what makes formatting slow.
let clock: Intl.DateTimeFormat | null = null;

/** Hour and minutes in the user's own clock style. */
export const clockTime: TimeFormat = (ms) => (clock ??= new Intl.DateTimeFormat([], { hour: "numeric", minute: "2-digit" })).format(ms);

export function replyTimeText(message: ChatMessage, format: TimeFormat = clockTime): string {
  const time = format(message.createdAt);
  const took = message.durationMs != null ? durationText(message.durationMs) : "";
  return took ? `${time} · took ${took}` : time;
}

export function replyTimeTooltip(message: ChatMessage, previous: ChatMessage | null, format: TimeFormat = clockTime): string[] {
  const lines = [`Started ${format(message.createdAt)}`];
  if (message.durationMs != null) {
    lines.push(`Ended ${format(message.createdAt + message.durationMs)}`);
    lines.push(`Took ${durationText(message.durationMs) || "under a second"}`);
  }
  if (previous && previous.durationMs != null) {
    const gap = Math.max(0, message.createdAt - (previous.createdAt + previous.durationMs));
    lines.push(`${durationText(gap) || "moments"} after the previous turn`);
  }
  return lines;
}
