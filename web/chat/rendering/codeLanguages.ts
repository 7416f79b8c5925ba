// The languages replies are highlighted in, with the tags agents use for them. Anything else
// is shown as plain text.

export const HIGHLIGHTED_LANGUAGES = {
  shellscript: ["bash", "sh", "shell", "zsh"],
  json: [],
  jsonc: [],
  yaml: ["yml"],
  toml: [],
  markdown: ["md"],
  python: ["py"],
  javascript: ["js", "cjs", "mjs"],
  typescript: ["ts", "cts", "mts"],
  jsx: [],
  tsx: [],
  html: [],
  css: [],
  sql: [],
  xml: [],
  diff: [],
  docker: ["dockerfile"],
  ini: ["properties"],
  go: [],
  rust: ["rs"],
  java: [],
} as const satisfies Record<string, readonly string[]>;

export type HighlightedLanguage = keyof typeof HIGHLIGHTED_LANGUAGES;

const BY_TAG = new Map<string, HighlightedLanguage>(
  (Object.entries(HIGHLIGHTED_LANGUAGES) as Array<[HighlightedLanguage, readonly string[]]>).flatMap(([id, aliases]) =>
    [id, ...aliases].map((tag) => [tag, id] as const),
  ),
);

/** The grammar for a fence's language tag (trimmed, any case), or null for plain text. */
export function highlightedLanguage(tag: string | null | undefined): HighlightedLanguage | null {
  return BY_TAG.get((tag ?? "").trim().toLowerCase()) ?? null;
}
