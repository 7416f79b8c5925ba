// How full the conversation's context window is, as the meter beside the send button says it.

export const METER_WARNING_PERCENT = 75;

export function meterPercent(historyUsed: number): number {
  return Math.round(Math.max(0, Math.min(100, historyUsed)));
}

export function meterLabel(percent: number): string {
  const label = `${percent}% of the conversation's room is used`;
  return percent >= METER_WARNING_PERCENT ? `${label}. Older messages are being summarized; /compact makes room now.` : label;
}
