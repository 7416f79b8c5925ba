// The one-line "Thinking…" row: the last line of the live reasoning, cut at the front so the
// newest words stay visible.

export const REASONING_LINE_MAX = 120;

export function reasoningLine(reasoning: string): string {
  const lines = reasoning.split("\n").map((line) => line.trim()).filter(Boolean);
  const last = lines.at(-1) ?? "";
  if (last.length <= REASONING_LINE_MAX) return last;
  return `…${last.slice(last.length - (REASONING_LINE_MAX - 1))}`;
}
