// The navigator's pieces: which ticks fit (a window around the active message) and the line
// each of the user's messages is listed under.
import type { ChatMessage } from "../../types";

export const MAX_TICKS = 28;

/** The range [start, end) of `count` ticks to draw, centred on `active` where the ends allow. */
export function tickWindow(count: number, active: number, max = MAX_TICKS): { start: number; end: number } {
  if (count <= max) return { start: 0, end: count };
  const start = Math.min(Math.max(0, active - Math.floor(max / 2)), count - max);
  return { start, end: start + max };
}

export function navigatorLabel(message: ChatMessage): string {
  const line = message.content.split("\n").find((candidate) => candidate.trim() !== "");
  if (line) return line.trim();
  return message.attachments?.[0]?.name ?? "Attachment";
}

/** The last of `tops` (each message's top relative to the view's top) no more than `reach` below it. */
export function activeIndex(tops: readonly number[], reach = 96): number {
  let active = 0;
  tops.forEach((top, index) => {
    if (top <= reach) active = index;
  });
  return active;
}
