// One piece of Markdown through the parser. Memoised on its text: a finished block of a
// streaming reply is parsed once and then left alone.
import { memo } from "react";
import Markdown from "react-markdown";
import remarkGfm from "remark-gfm";
import { mutedReplyComponents, replyComponents, replyUrlTransform } from "./markdownComponents";
import { rawHtmlAsText } from "./rawHtmlAsText";

const REMARK_PLUGINS = [remarkGfm, rawHtmlAsText];

export const MarkdownBlock = memo(function MarkdownBlock({ text, muted = false }: { text: string; muted?: boolean }) {
  return (
    <Markdown
      remarkPlugins={REMARK_PLUGINS}
      components={muted ? mutedReplyComponents : replyComponents}
      urlTransform={replyUrlTransform}
    >
      {text}
    </Markdown>
  );
});
