// A reply while it streams. Its text is cut into blocks as it arrives; finished blocks are
// prepared and parsed once and then kept, and only the open block is parsed again, at most
// once per frame and paced by how much it grew, so the work over a whole reply stays linear
// in its length.
import { memo, useRef } from "react";
import { cx } from "../../ui";
import { FoldingMarkdown } from "./FoldingMarkdown";
import { completeOpenMarkdown } from "./incompleteMarkdown";
import { prepareStreamingText } from "./streamingPrepare";
import { useStreamingBlocks } from "./useStreamingBlocks";
import "./reply.css";

export const FinishedBlock = memo(function FinishedBlock({ text, muted }: { text: string; muted?: boolean }) {
  // The line break the renderer puts between top-level elements of one text: raw HTML shown as
  // text at the end of a block stays apart from text that starts the next, as in the whole reply.
  return (
    <>
      <FoldingMarkdown text={prepareStreamingText(text)} muted={muted} />
      {"\n"}
    </>
  );
});

const GROUP_SIZE = 32;

/** A full group of finished blocks is never drawn again. */
const FinishedGroup = memo(function FinishedGroup({ blocks, muted }: { blocks: readonly string[]; muted?: boolean }) {
  return blocks.map((block, index) => <FinishedBlock key={index} text={block} muted={muted} />);
});

/**
 * Finished blocks in groups whose identity holds while the reply grows, so a block finishing
 * compares one group's worth of blocks, not every block of a long reply.
 */
function useFinishedGroups(blocks: readonly string[]): ReadonlyArray<readonly string[]> {
  const groups = useRef<ReadonlyArray<readonly string[]>>([]);
  const previous = groups.current;
  const unchanged = (group: readonly string[], index: number) =>
    group.length === GROUP_SIZE && group.every((block, at) => block === blocks[index * GROUP_SIZE + at]);
  let kept = 0;
  while (kept < previous.length && unchanged(previous[kept], kept)) kept += 1;
  const next = previous.slice(0, kept);
  for (let start = kept * GROUP_SIZE; start < blocks.length; start += GROUP_SIZE) {
    next.push(blocks.slice(start, start + GROUP_SIZE));
  }
  groups.current = next;
  return next;
}

/** Re-rendered only when a block finishes: the list keeps its identity while the open block grows. */
const FinishedBlocks = memo(function FinishedBlocks({ blocks, muted }: { blocks: readonly string[]; muted?: boolean }) {
  return useFinishedGroups(blocks).map((group, index) => <FinishedGroup key={index} blocks={group} muted={muted} />);
});

export const OpenBlock = memo(function OpenBlock({ text, muted }: { text: string; muted?: boolean }) {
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
