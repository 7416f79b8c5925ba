import { expect, test } from "vitest";
import { failureSummary } from "./failureSummary";

test.each([
  ["MCP tool 'x' request failed: Mcp error: -32000: timeout", "timeout"],
  ["MCP tool 'calendar_read' request failed: quota exceeded", "quota exceeded"],
  ["Mcp error: 42: bad input", "bad input"],
  ["  Permission denied\n", "Permission denied"],
  ["MCP tool 'x' request failed: ", "MCP tool 'x' request failed:"],
  // Only a leading wrapper is removed.
  ["Upstream said: Mcp error: -1: nope", "Upstream said: Mcp error: -1: nope"],
  ["   ", undefined],
  [undefined, undefined],
])("%j is summarised as %j", (reason, summary) => {
  expect(failureSummary(reason)).toBe(summary);
});
