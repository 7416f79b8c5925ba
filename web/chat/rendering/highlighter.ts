// Syntax highlighting with the JavaScript regular-expression engine (no WebAssembly, no eval),
// loading each grammar and theme the first time a reply needs it, so none of them weighs on
// the window's start.
import { createHighlighterCore, type HighlighterCore, type ThemedToken } from "shiki/core";
import { createJavaScriptRegexEngine } from "shiki/engine/javascript";
import type { HighlightedLanguage } from "./codeLanguages";

export type CodeTheme = "github-light" | "github-dark";

const GRAMMARS: Record<HighlightedLanguage, () => Promise<unknown>> = {
  shellscript: () => import("shiki/langs/shellscript.mjs"),
  json: () => import("shiki/langs/json.mjs"),
  jsonc: () => import("shiki/langs/jsonc.mjs"),
  yaml: () => import("shiki/langs/yaml.mjs"),
  toml: () => import("shiki/langs/toml.mjs"),
  markdown: () => import("shiki/langs/markdown.mjs"),
  python: () => import("shiki/langs/python.mjs"),
  javascript: () => import("shiki/langs/javascript.mjs"),
  typescript: () => import("shiki/langs/typescript.mjs"),
  jsx: () => import("shiki/langs/jsx.mjs"),
  tsx: () => import("shiki/langs/tsx.mjs"),
  html: () => import("shiki/langs/html.mjs"),
  css: () => import("shiki/langs/css.mjs"),
  sql: () => import("shiki/langs/sql.mjs"),
  xml: () => import("shiki/langs/xml.mjs"),
  diff: () => import("shiki/langs/diff.mjs"),
  docker: () => import("shiki/langs/docker.mjs"),
  ini: () => import("shiki/langs/ini.mjs"),
  go: () => import("shiki/langs/go.mjs"),
  rust: () => import("shiki/langs/rust.mjs"),
  java: () => import("shiki/langs/java.mjs"),
};

const THEMES: Record<CodeTheme, () => Promise<unknown>> = {
  "github-light": () => import("shiki/themes/github-light.mjs"),
  "github-dark": () => import("shiki/themes/github-dark.mjs"),
};

let core: Promise<HighlighterCore> | null = null;
const loading = new Map<string, Promise<void>>();

function highlighterCore(): Promise<HighlighterCore> {
  core ??= createHighlighterCore({ themes: [], langs: [], engine: createJavaScriptRegexEngine() });
  return core;
}

function once(key: string, load: () => Promise<void>): Promise<void> {
  let pending = loading.get(key);
  if (!pending) {
    pending = load().catch((error: unknown) => {
      loading.delete(key);
      throw error;
    });
    loading.set(key, pending);
  }
  return pending;
}

type Loaded = { default: Parameters<HighlighterCore["loadLanguage"]>[0] };
type LoadedTheme = { default: Parameters<HighlighterCore["loadTheme"]>[0] };

export type CodeLines = ThemedToken[][];

// The blocks highlighted last, so a block drawn again (when a streamed reply completes, when
// the transcript re-mounts) shows its colours at once instead of flashing plain first.
const RECENT_LIMIT = 200;
const recent = new Map<string, CodeLines>();
const recentKey = (code: string, lang: HighlightedLanguage, theme: CodeTheme) => `${theme}\u0000${lang}\u0000${code}`;

/** Tokens highlighted recently for exactly this code, language and theme, or null. */
export function recentlyHighlighted(code: string, lang: HighlightedLanguage, theme: CodeTheme): CodeLines | null {
  return recent.get(recentKey(code, lang, theme)) ?? null;
}

/** Tokens of the code, line by line, with the theme's colours. */
export async function highlightCode(code: string, lang: HighlightedLanguage, theme: CodeTheme): Promise<CodeLines> {
  const highlighter = await highlighterCore();
  await Promise.all([
    once(`lang:${lang}`, async () => highlighter.loadLanguage(((await GRAMMARS[lang]()) as Loaded).default)),
    once(`theme:${theme}`, async () => highlighter.loadTheme(((await THEMES[theme]()) as LoadedTheme).default)),
  ]);
  const lines = highlighter.codeToTokens(code, { lang, theme }).tokens;
  const key = recentKey(code, lang, theme);
  recent.delete(key);
  recent.set(key, lines);
  if (recent.size > RECENT_LIMIT) recent.delete(recent.keys().next().value as string);
  return lines;
}
