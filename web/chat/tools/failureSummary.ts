// The short form of a failed tool call's reason. Failures relayed by a tool server arrive
// wrapped in the gateway's own prefixes, which say nothing to the user; what is left after
// them is the part worth showing.

const GATEWAY_PREFIX = /^MCP tool '[^']*' request failed:\s*/;
const PROTOCOL_PREFIX = /^Mcp error:\s*-?\d+:\s*/;

/** The reason without the gateway's wrapping; the whole reason when nothing else is left. */
export function failureSummary(reason: string | undefined): string | undefined {
  const whole = reason?.trim();
  if (!whole) return undefined;
  const inner = whole.replace(GATEWAY_PREFIX, "").replace(PROTOCOL_PREFIX, "").trim();
  return inner === "" ? whole : inner;
}
