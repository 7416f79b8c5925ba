import { describe, expect, test } from "vitest";
import { normalizeToolName, toolBaseName } from "./toolName";

describe("tool names", () => {
  test.each([
    ["mcp_veltor_vault_workflow_draft", "veltor_vault__workflow_draft", "workflow_draft"],
    ["  vault ", "vault", "vault"],
    ["mcp__acme_crm__find_deal", "mcp__acme_crm__find_deal", "find_deal"],
    ["veltor_vault__recall", "veltor_vault__recall", "recall"],
    // Only a leading prefix is rewritten.
    ["my_mcp_veltor_vault_x", "my_mcp_veltor_vault_x", "my_mcp_veltor_vault_x"],
    ["server__", "server__", ""],
  ])("%j is stored as %j with the base name %j", (raw, normalized, base) => {
    expect(normalizeToolName(raw)).toBe(normalized);
    expect(toolBaseName(raw)).toBe(base);
  });
});
