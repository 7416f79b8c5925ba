// Reply Markdown to React elements. The parser and its extensions are set up once for the
// program, not for every block drawn: setting them up cost more than parsing a short block,
// and a streaming reply draws its open block many times.
import type { Element, Nodes, Root } from "hast";
import type { Root as MarkdownRoot } from "mdast";
import { toJsxRuntime, type Components } from "hast-util-to-jsx-runtime";
import { urlAttributes } from "html-url-attributes";
import type { ReactElement } from "react";
import { Fragment, jsx, jsxs } from "react/jsx-runtime";
import remarkGfm from "remark-gfm";
import remarkParse from "remark-parse";
import remarkRehype from "remark-rehype";
import { unified } from "unified";
import { visit } from "unist-util-visit";
import { rawHtmlAsText } from "./rawHtmlAsText";

/** Decides what an address in a link or image becomes; an empty string removes it. */
export type UrlTransform = (url: string, key: string, node: Element) => string;

const processor = unified().use(remarkParse).use(remarkGfm).use(rawHtmlAsText).use(remarkRehype).freeze();
const URL_ATTRIBUTES = Object.entries(urlAttributes);

function transformUrls(tree: Root, urlTransform: UrlTransform): void {
  visit(tree as Nodes, "element", (node: Element) => {
    for (const [key, tags] of URL_ATTRIBUTES) {
      if (!Object.hasOwn(node.properties, key)) continue;
      if (tags === null || tags.includes(node.tagName)) {
        node.properties[key] = urlTransform(String(node.properties[key] ?? ""), key, node);
      }
    }
  });
}

/** The Markdown syntax tree of a text, as the renderer reads it (raw HTML still as HTML nodes). */
export function parseMarkdown(text: string): MarkdownRoot {
  return processor.parse(text);
}

export function renderMarkdown(text: string, components: Partial<Components>, urlTransform: UrlTransform): ReactElement {
  const tree = processor.runSync(processor.parse(text));
  transformUrls(tree, urlTransform);
  return toJsxRuntime(tree, { Fragment, jsx, jsxs, components, ignoreInvalidStyle: true, passKeys: true, passNode: true });
}
