// Reading a reply aloud: the Markdown reduced to what a listener needs, then cut into pieces
// short enough for every speech engine (some stop mid-way on long utterances).

export const UTTERANCE_MAX = 220;

export function speechText(markdown: string): string {
  return markdown
    .replace(/```[\s\S]*?(```|$)/g, " ")
    .replace(/`([^`]*)`/g, "$1")
    .replace(/!\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/^\s{0,3}#{1,6}\s+/gm, "")
    .replace(/^\s{0,3}>\s?/gm, "")
    .replace(/^\s*(?:[-*+]|\d+[.)])\s+/gm, "")
    .replace(/(\*\*|\*|~~)(?=\S)([\s\S]*?\S)\1/g, "$2")
    // Underscores mark emphasis only at word edges: snake_case names keep theirs.
    .replace(/(?<!\w)(__|_)(?=\S)([\s\S]*?\S)\1(?!\w)/g, "$2")
    .replace(/\s+/g, " ")
    .trim();
}

function cutLong(piece: string): string[] {
  const parts: string[] = [];
  let rest = piece;
  while (rest.length > UTTERANCE_MAX) {
    const space = rest.lastIndexOf(" ", UTTERANCE_MAX);
    const at = space > 0 ? space : UTTERANCE_MAX;
    parts.push(rest.slice(0, at).trim());
    rest = rest.slice(at).trim();
  }
  if (rest) parts.push(rest);
  return parts;
}

/** Whole sentences gathered up to the limit; a sentence longer than the limit is cut at a space. */
export function utterances(text: string): string[] {
  const sentences = text.match(/[^.!?]+(?:[.!?]+|$)/g)?.map((s) => s.trim()).filter(Boolean) ?? [];
  const result: string[] = [];
  let current = "";
  for (const sentence of sentences) {
    const joined = current ? `${current} ${sentence}` : sentence;
    if (joined.length <= UTTERANCE_MAX) {
      current = joined;
      continue;
    }
    if (current) result.push(current);
    const pieces = cutLong(sentence);
    current = pieces.pop() ?? "";
    result.push(...pieces);
  }
  if (current) result.push(current);
  return result;
}
