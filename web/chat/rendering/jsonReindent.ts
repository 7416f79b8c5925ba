// Agents often print a tool's JSON on one line; a one-line object or array in a block tagged
// json (or untagged) is shown indented so it can be read.
import { fencedBlocks } from "./codeFences";

function reindented(body: string): string | null {
  const line = body.replace(/\n$/, "");
  if (line.includes("\n")) return null;
  const trimmed = line.trim();
  if (!trimmed.startsWith("{") && !trimmed.startsWith("[")) return null;
  try {
    const value: unknown = JSON.parse(trimmed);
    if (value === null || typeof value !== "object") return null;
    return JSON.stringify(value, null, 2);
  } catch {
    return null;
  }
}

export function reindentOneLineJson(text: string): string {
  let out = "";
  let last = 0;
  for (const block of fencedBlocks(text)) {
    if (block.open) break;
    // Code in a list item or quote would need its container's indentation on every new line.
    if (!block.topLevel) continue;
    const lang = block.lang.toLowerCase();
    if (lang !== "" && lang !== "json") continue;
    const pretty = reindented(text.slice(block.bodyStart, block.bodyEnd));
    if (pretty === null) continue;
    out += text.slice(last, block.bodyStart) + pretty + "\n";
    last = block.bodyEnd;
  }
  return out + text.slice(last);
}
