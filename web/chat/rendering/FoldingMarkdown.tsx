// Markdown in which long code blocks are folded and everything else is parsed as usual.
import { memo } from "react";
import { CodeBlock } from "./CodeBlock";
import { FoldedCodeBlock } from "./FoldedCodeBlock";
import { MarkdownBlock } from "./MarkdownBlock";
import { isLongCode, splitProseAndCode } from "./proseCodeSplit";

export interface FoldingMarkdownProps {
  text: string;
  /** Let a fence without its closing line run to the end (the reply is still writing it). */
  allowOpen?: boolean;
  muted?: boolean;
}

export const FoldingMarkdown = memo(function FoldingMarkdown({ text, allowOpen = false, muted }: FoldingMarkdownProps) {
  const pieces = splitProseAndCode(text, allowOpen);
  const last = pieces.at(-1);
  // Code still being written is drawn plain: highlighting it again for every chunk would be
  // wasted, and it is highlighted once its fence closes.
  const writingCode = last?.kind === "code" && last.open;
  if (!writingCode && !pieces.some((piece) => piece.kind === "code" && isLongCode(piece.body))) {
    return <MarkdownBlock text={text} muted={muted} />;
  }
  return (
    <>
      {pieces.map((piece) => {
        if (piece.kind === "prose") return <MarkdownBlock key={piece.start} text={piece.text} muted={muted} />;
        if (isLongCode(piece.body)) return <FoldedCodeBlock key={piece.start} lang={piece.lang} body={piece.body} open={piece.open} />;
        if (piece.open) return <CodeBlock key={piece.start} code={piece.body} lang={piece.lang} muted={muted} plain />;
        const fence = `\`\`\`${piece.lang}\n${piece.body}\n\`\`\`\n`;
        return <MarkdownBlock key={piece.start} text={fence} muted={muted} />;
      })}
    </>
  );
});
