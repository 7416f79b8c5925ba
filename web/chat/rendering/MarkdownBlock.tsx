// One piece of Markdown through the parser. Memoised on its text: a finished block of a
// streaming reply is parsed once and then left alone.
import { memo } from "react";
import { mutedReplyComponents, replyComponents, replyUrlTransform } from "./markdownComponents";
import { renderMarkdown } from "./markdownPipeline";

export const MarkdownBlock = memo(function MarkdownBlock({ text, muted = false }: { text: string; muted?: boolean }) {
  return renderMarkdown(text, muted ? mutedReplyComponents : replyComponents, replyUrlTransform);
});
