// Markdown whose last fenced code may still be being written: that code is drawn plain, or
// folded when long, and everything before it is parsed as usual.
import { memo } from "react";
import { CodeBlock } from "./CodeBlock";
import { FoldedCodeBlock } from "./FoldedCodeBlock";
import { MarkdownBlock } from "./MarkdownBlock";
import { isLongCode, openCodeAtEnd } from "./proseCodeSplit";

export interface FoldingMarkdownProps {
  text: string;
  /** Let a fence without its closing line run to the end (the reply is still writing it). */
  allowOpen?: boolean;
  muted?: boolean;
}

export const FoldingMarkdown = memo(function FoldingMarkdown({ text, allowOpen = false, muted }: FoldingMarkdownProps) {
  const writing = allowOpen ? openCodeAtEnd(text) : null;
  if (writing === null) return <MarkdownBlock text={text} muted={muted} />;
  // Code still being written is drawn plain: highlighting it again for every chunk would be
  // wasted, and it is highlighted once its fence closes.
  return (
    <>
      {writing.prose.trim() !== "" && <MarkdownBlock text={writing.prose} muted={muted} />}
      {isLongCode(writing.body) ? (
        <FoldedCodeBlock lang={writing.lang} body={writing.body} open />
      ) : (
        <CodeBlock code={writing.body} lang={writing.lang} muted={muted} plain />
      )}
    </>
  );
});
