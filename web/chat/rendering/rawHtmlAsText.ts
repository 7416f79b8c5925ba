// Raw HTML in a reply is never markup: the parser's HTML nodes become the literal text the
// agent wrote, so a "<script>" or an "<img onerror>" is shown, not run.

interface MarkdownNode {
  type: string;
  value?: string;
  children?: MarkdownNode[];
}

function toText(node: MarkdownNode): void {
  if (node.type === "html") node.type = "text";
  node.children?.forEach(toText);
}

/** A remark plugin. */
export function rawHtmlAsText() {
  return (tree: MarkdownNode) => toText(tree);
}
