// Tool names as the transcript keeps them. The agent's own Vault tool server reaches us under
// two spellings depending on which gateway relayed the call; folding them into one keeps the
// label tables and the name matching of results and progress events working for both.

const LEGACY_VAULT_PREFIX = "mcp_veltor_vault_";
const VAULT_PREFIX = "veltor_vault__";

/** The name every tool entry and subagent frame stores. */
export function normalizeToolName(name: string): string {
  const trimmed = name.trim();
  if (trimmed.startsWith(LEGACY_VAULT_PREFIX)) return VAULT_PREFIX + trimmed.slice(LEGACY_VAULT_PREFIX.length);
  return trimmed;
}

/** The tool's own name without its server prefix ("server__tool" → "tool"); tables are keyed by it. */
export function toolBaseName(name: string): string {
  const normalized = normalizeToolName(name);
  const separator = normalized.lastIndexOf("__");
  return separator === -1 ? normalized : normalized.slice(separator + 2);
}
