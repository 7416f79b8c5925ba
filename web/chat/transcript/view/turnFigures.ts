// The figures of the last turn shown in verbose mode: tokens in and out, the time it took and
// how much of the context window the conversation fills.
import type { TurnMeta } from "../../types";

export function tokenCount(n: number): string {
  return n >= 1000 ? `${(n / 1000).toFixed(1)}k` : String(n);
}

export function elapsedText(ms: number): string {
  const seconds = Math.max(0, ms) / 1000;
  if (seconds < 60) return `${seconds.toFixed(1)}s`;
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}m ${String(whole % 60).padStart(2, "0")}s`;
}

export function turnFiguresText(meta: TurnMeta): string {
  const parts: string[] = [];
  if (meta.inputTokens != null || meta.outputTokens != null) {
    const input = Math.max(0, (meta.inputTokens ?? 0) - (meta.cachedInputTokens ?? 0));
    parts.push(`${tokenCount(input)} in / ${tokenCount(meta.outputTokens ?? 0)} out`);
  }
  if (meta.elapsedMs != null) parts.push(elapsedText(meta.elapsedMs));
  if (meta.historyUsed != null) parts.push(`${Math.round(meta.historyUsed)}% of context`);
  return parts.join(" · ");
}

export function turnFiguresTooltip(meta: TurnMeta): string | null {
  if (!meta.cachedInputTokens) return null;
  return `${meta.inputTokens ?? 0} prompt tokens, ${meta.cachedInputTokens} served from cache`;
}
