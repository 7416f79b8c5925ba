// An agent's reply as the user sees it. While it streams (and is the newest message) it is
// drawn live, block by block; once complete it is cut into segments so Vault download links
// become the items they name and deliverable links become download tiles.
import { memo, useMemo } from "react";
import { cx } from "../../ui";
import { VaultArtifactChip } from "../../vault";
import { DeliverableTile } from "./DeliverableTile";
import { FoldingMarkdown } from "./FoldingMarkdown";
import { reindentOneLineJson } from "./jsonReindent";
import { replySegments } from "./replySegments";
import { StreamingReply } from "./StreamingReply";

export interface AssistantMessageContentProps {
  content: string;
  streaming: boolean;
  isLast: boolean;
  /** The small, faint form for reasoning, plans and subagent text. */
  muted?: boolean;
  /** Vault items a workflow-run tool of this message already shows; no second chip for them. */
  shownFiles?: readonly string[];
}

const NO_FILES: readonly string[] = [];

/** A finished Markdown segment: one-line JSON re-indented, long code folded. */
const MarkdownSegment = memo(function MarkdownSegment({ text, muted }: { text: string; muted?: boolean }) {
  return <FoldingMarkdown text={reindentOneLineJson(text)} muted={muted} />;
});

const CompleteReply = memo(function CompleteReply({
  content,
  muted,
  shownFiles,
}: {
  content: string;
  muted?: boolean;
  shownFiles: readonly string[];
}) {
  const segments = useMemo(() => replySegments(content, shownFiles), [content, shownFiles]);
  return (
    <>
      {segments.map((segment, index) => {
        switch (segment.kind) {
          case "markdown":
            return <MarkdownSegment key={index} text={segment.content} muted={muted} />;
          case "vault":
            return <VaultArtifactChip key={index} itemId={segment.itemId} />;
          case "deliverable":
            return <DeliverableTile key={index} url={segment.url} label={segment.label} />;
        }
      })}
    </>
  );
});

export function AssistantMessageContent({ content, streaming, isLast, muted = false, shownFiles = NO_FILES }: AssistantMessageContentProps) {
  return (
    <div className={cx("min-w-0 break-words", muted ? "text-xs text-muted-foreground" : "text-sm")}>
      {streaming && isLast ? (
        <StreamingReply content={content} muted={muted} />
      ) : (
        <CompleteReply content={content} muted={muted} shownFiles={shownFiles} />
      )}
    </div>
  );
}
