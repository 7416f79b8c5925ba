// Markdown that is not an agent's reply (a user's message written as Markdown, a summary): the
// same parser, link and image rules as replies, without the reply's segments and tiles.
import { cx } from "../../ui";
import { FoldingMarkdown } from "./FoldingMarkdown";

export interface MarkdownTextProps {
  text: string;
  /** The small, faint form. */
  muted?: boolean;
}

export function MarkdownText({ text, muted = false }: MarkdownTextProps) {
  return (
    <div className={cx("min-w-0 break-words", muted ? "text-xs text-muted-foreground" : "text-sm")}>
      <FoldingMarkdown text={text} muted={muted} />
    </div>
  );
}
