// The shell's policy runs an inline script only when its sha256 is listed, and it lists
// exactly the theme script of the start page. Any other inline script (one a plugin injects,
// one added to a page by hand) would be blocked silently in the shell while working in a
// browser, so the build refuses to finish when a page carries a different number of them.
import type { Plugin } from "vite";

const SCRIPT_TAG = /<script\b([^>]*)>([\s\S]*?)<\/script\s*>/gi;

/** Bodies of the inline scripts of a page (scripts without a `src` attribute). */
export function inlineScripts(html: string): string[] {
  const found: string[] = [];
  for (const [, attributes, body] of html.matchAll(SCRIPT_TAG)) {
    if (!/(?:^|\s)src\s*=/i.test(attributes)) found.push(body);
  }
  return found;
}

/** Fails the build unless each named page has exactly the given number of inline scripts. */
export function expectInlineScripts(expected: Record<string, number>): Plugin {
  return {
    name: "velto:expect-inline-scripts",
    apply: "build",
    writeBundle(_options, bundle) {
      for (const [page, count] of Object.entries(expected)) {
        const output = bundle[page];
        if (!output || output.type !== "asset") {
          this.error(`${page} is missing from the build output.`);
        }
        const source = typeof output.source === "string" ? output.source : new TextDecoder().decode(output.source);
        const actual = inlineScripts(source).length;
        if (actual !== count) {
          this.error(`${page} has ${actual} inline script(s); the shell's policy admits exactly ${count}.`);
        }
      }
    },
  };
}
