// Links the agent writes to download an item of the user's Vault. Their token is a JSON Web
// Token whose payload names the item; the reply shows the item itself instead of the link.

export const VAULT_DOWNLOAD_MARKER = "/vault-download?";

const ADDRESS = "https?://[^\\s()\\[\\]<>\"'`]*/api/agent/deliverables/vault-download\\?[^\\s()\\[\\]<>\"'`]*";
/** A Markdown link "[text](address)" (group 1 the text, 2 the address) or a bare address (group 3). */
export const VAULT_DOWNLOAD_LINK = new RegExp(`\\[([^\\]\\n]*)\\]\\((${ADDRESS})\\)|(${ADDRESS})`, "g");

/** 26 characters of Crockford's base 32: digits and letters without I, L, O and U. */
const ITEM_ID = /^[0-9A-HJKMNP-TV-Z]{26}$/i;

function base64UrlDecode(part: string): string {
  const base64 = part.replace(/-/g, "+").replace(/_/g, "/");
  const padded = base64 + "=".repeat((4 - (base64.length % 4)) % 4);
  const binary = atob(padded);
  const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
  return new TextDecoder().decode(bytes);
}

/** The Vault item id inside the link's token, or null when there is none or it is malformed. */
export function vaultItemIdOf(url: string): string | null {
  try {
    const token = new URL(url).searchParams.get("token");
    const payload = token?.split(".")[1];
    if (!payload) return null;
    const claims: unknown = JSON.parse(base64UrlDecode(payload));
    const itemId = (claims as { item_id?: unknown } | null)?.item_id;
    return typeof itemId === "string" && ITEM_ID.test(itemId) ? itemId : null;
  } catch {
    return null;
  }
}
