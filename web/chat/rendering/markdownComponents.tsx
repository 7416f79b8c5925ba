// How each Markdown element of a reply is drawn: links, images and code through the program's
// own components (long code folded), the rest as styled elements. The muted form is smaller
// and fainter.
import type { Element, ElementContent } from "hast";
import type { Components } from "hast-util-to-jsx-runtime";
import { CodeBlock } from "./CodeBlock";
import { FoldedCodeBlock } from "./FoldedCodeBlock";
import { currentPage, imageSourceAllowed, linkTarget } from "./linkPolicy";
import { ReplyImage } from "./ReplyImage";
import { ReplyLink } from "./ReplyLink";
import type { UrlTransform } from "./markdownPipeline";
import { isLongCode } from "./proseCodeSplit";

function textOf(node: ElementContent): string {
  if (node.type === "text") return node.value;
  if (node.type === "element") return node.children.map(textOf).join("");
  return "";
}

function fencedCode(pre: Element | undefined): { code: string; lang: string } {
  const code = pre?.children.find((child): child is Element => child.type === "element" && child.tagName === "code");
  if (!code) return { code: "", lang: "" };
  const classes = code.properties.className;
  const languageClass = (Array.isArray(classes) ? classes : []).map(String).find((name) => name.startsWith("language-"));
  return { code: textOf(code).replace(/\n$/, ""), lang: languageClass?.slice("language-".length) ?? "" };
}

/** Anything that is not a safe link or an allowed image source never reaches the page. */
export const replyUrlTransform: UrlTransform = (url, key) => {
  const page = currentPage();
  if (key === "src") return imageSourceAllowed(url, page) ? url : "";
  return linkTarget(url, page) === null ? "" : url;
};

function components(muted: boolean): Partial<Components> {
  const heading = muted ? "mt-2 mb-1 text-xs font-semibold" : undefined;
  return {
    a: ({ href, children }) => <ReplyLink href={href}>{children}</ReplyLink>,
    img: ({ src, alt }) => <ReplyImage src={typeof src === "string" ? src : undefined} alt={alt} />,
    pre: ({ node }) => {
      const { code, lang } = fencedCode(node);
      // Long code is folded wherever it sits, a list item included.
      if (isLongCode(code)) return <FoldedCodeBlock lang={lang} body={code} open={false} />;
      return <CodeBlock code={code} lang={lang} muted={muted} />;
    },
    code: ({ children }) => (
      <code className="rounded bg-muted px-1 py-0.5 font-mono text-[0.88em] break-words">{children}</code>
    ),
    p: ({ children }) => <p className="my-2 leading-relaxed first:mt-0 last:mb-0">{children}</p>,
    h1: ({ children }) => <h1 className={heading ?? "mt-4 mb-2 text-xl font-semibold"}>{children}</h1>,
    h2: ({ children }) => <h2 className={heading ?? "mt-4 mb-2 text-lg font-semibold"}>{children}</h2>,
    h3: ({ children }) => <h3 className={heading ?? "mt-3 mb-1.5 text-base font-semibold"}>{children}</h3>,
    h4: ({ children }) => <h4 className={heading ?? "mt-3 mb-1 font-semibold"}>{children}</h4>,
    h5: ({ children }) => <h5 className={heading ?? "mt-2 mb-1 font-semibold"}>{children}</h5>,
    h6: ({ children }) => <h6 className={heading ?? "mt-2 mb-1 font-semibold"}>{children}</h6>,
    ul: ({ children }) => <ul className="my-2 list-disc pl-5 [&_ul]:my-0.5">{children}</ul>,
    ol: ({ children, start }) => (
      <ol start={start} className="my-2 list-decimal pl-5 [&_ol]:my-0.5">
        {children}
      </ol>
    ),
    li: ({ children }) => <li className="my-0.5">{children}</li>,
    blockquote: ({ children }) => (
      <blockquote className="my-2 border-l-2 border-border pl-3 text-muted-foreground">{children}</blockquote>
    ),
    hr: () => <hr className="my-3 border-border" />,
    table: ({ children }) => (
      <div className="my-2 max-w-full overflow-x-auto">
        <table className="w-max min-w-full border-collapse text-left">{children}</table>
      </div>
    ),
    th: ({ children, style }) => (
      <th style={style} className="border border-border bg-muted/50 px-2 py-1 font-semibold">
        {children}
      </th>
    ),
    td: ({ children, style }) => (
      <td style={style} className="border border-border px-2 py-1 align-top">
        {children}
      </td>
    ),
  };
}

export const replyComponents = components(false);
export const mutedReplyComponents = components(true);
