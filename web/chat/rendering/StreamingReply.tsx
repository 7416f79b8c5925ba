// A reply while it streams. Its text is cut into blocks as it arrives; finished blocks are
// prepared and parsed once and then kept, and only the open block is parsed again, at most
// once per frame and paced by how much it grew, so the work over a whole reply stays linear
// in its length.
import { memo } from "react";
import { cx } from "../../ui";
import { FoldingMarkdown } from "./FoldingMarkdown";
import { completeOpenMarkdown } from "./incompleteMarkdown";
import { prepareStreamingText } from "./streamingPrepare";
import { useStreamingBlocks } from "./useStreamingBlocks";
import "./reply.css";

const FinishedBlock = memo(function FinishedBlock({ text, muted }: { text: string; muted?: boolean }) {
  return <FoldingMarkdown text={prepareStreamingText(text)} muted={muted} />;
});

/** Re-rendered only when a block finishes: the list keeps its identity while the open block grows. */
const FinishedBlocks = memo(function FinishedBlocks({ blocks, muted }: { blocks: readonly string[]; muted?: boolean }) {
  return blocks.map((block, index) => <FinishedBlock key={index} text={block} muted={muted} />);
});

const OpenBlock = memo(function OpenBlock({ text, muted }: { text: string; muted?: boolean }) {
  return (
    <div className="velto-reply-open">
      <FoldingMarkdown text={completeOpenMarkdown(prepareStreamingText(text))} allowOpen muted={muted} />
    </div>
  );
});

export const StreamingReply = memo(function StreamingReply({ content, muted }: { content: string; muted?: boolean }) {
  const { finished, open } = useStreamingBlocks(content);
  return (
    <div className={cx("velto-reply-streaming")}>
      <FinishedBlocks blocks={finished} muted={muted} />
      {/* Keyed by its position, so the block fades in once when it starts, not on every chunk. */}
      {open.trim() !== "" && <OpenBlock key={finished.length} text={open} muted={muted} />}
    </div>
  );
});
