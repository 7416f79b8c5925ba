// A message of the agent (or of a contact, in a shared thread). Top to bottom: its thinking
// (verbose mode), its tool calls, the questions and account requests it raised, the reply text
// (shortened to its summary once settled, when it has one), the items it recalled, and under a
// turn's answer the footer with copy, read aloud and the time.
import { Check, Copy } from "lucide-react";
import { memo, useState } from "react";
import { cx, IconButton, Tooltip } from "../../../ui";
import { AssistantMessageContent } from "../../rendering/AssistantMessageContent";
import type { ChatMessage, TurnMeta } from "../../types";
import { AskedQuestions } from "./AskedQuestions";
import { AuthorHeader } from "./AuthorHeader";
import { SourceChips } from "./ItemChips";
import type { Side } from "./messageLayout";
import { ReadAloudButton, speechAvailable } from "./ReadAloudButton";
import { ReasoningBlock } from "./ReasoningBlock";
import { replyTimeText, replyTimeTooltip } from "./replyTime";
import { ToolContext } from "../../tools/ToolContext";
import { turnFiguresText, turnFiguresTooltip } from "./turnFigures";
import { useCopied } from "./useCopied";

export interface AssistantMessageProps {
  message: ChatMessage;
  side: Side;
  header: boolean;
  ownerName: string;
  /** The turn's answer: it carries the footer and may be shortened to its summary. */
  answer: boolean;
  /** The running turn is still writing this message (it is the last one). */
  live: boolean;
  /** A tool runs while this message streams: its thinking stays open. */
  thinkingLive: boolean;
  verbose: boolean;
  /** Drawn in an earlier conversation: no actions. */
  readOnly: boolean;
  /** Its questions and account requests wait in the panel above the composer. */
  askedInPanel: boolean;
  nextUserText: string | null;
  previousTimed: ChatMessage | null;
  /** The last turn's figures, shown under the last reply in verbose mode. */
  figures: TurnMeta | null;
}

function ReplyTime({ message, previousTimed }: { message: ChatMessage; previousTimed: ChatMessage | null }) {
  if (message.createdAt <= 0) return null;
  const lines = replyTimeTooltip(message, previousTimed);
  return (
    <Tooltip
      content={
        <span className="flex flex-col">
          {lines.map((line) => (
            <span key={line}>{line}</span>
          ))}
        </span>
      }
    >
      <time tabIndex={0} dateTime={new Date(message.createdAt).toISOString()} className="tabular-nums">
        {replyTimeText(message)}
      </time>
    </Tooltip>
  );
}

function TurnFigures({ meta }: { meta: TurnMeta }) {
  const text = turnFiguresText(meta);
  if (!text) return null;
  const tooltip = turnFiguresTooltip(meta);
  const figures = (
    <span tabIndex={tooltip ? 0 : undefined} className="tabular-nums">
      {text}
    </span>
  );
  return tooltip ? <Tooltip content={tooltip}>{figures}</Tooltip> : figures;
}

function Footer({ message, previousTimed, readOnly, figures }: Pick<AssistantMessageProps, "message" | "previousTimed" | "readOnly" | "figures">) {
  const [copied, copy] = useCopied();
  return (
    <div className="mt-1 flex flex-wrap items-center gap-1 text-xs text-muted-foreground">
      {!readOnly && (
        <>
          <IconButton
            size="sm"
            label="Copy message"
            icon={copied ? <Check className="size-3.5" /> : <Copy className="size-3.5" />}
            onClick={() => void copy(message.content)}
          />
          {speechAvailable() && <ReadAloudButton text={message.content} />}
        </>
      )}
      <ReplyTime message={message} previousTimed={previousTimed} />
      {figures && (
        <>
          <span aria-hidden="true">·</span>
          <TurnFigures meta={figures} />
        </>
      )}
    </div>
  );
}

/** A settled answer with a summary shows the summary first; the whole text is one click away. */
function ReplyText({ message, live, shortened }: { message: ChatMessage; live: boolean; shortened: boolean }) {
  const [full, setFull] = useState(false);
  if (!shortened || !message.summary) return <AssistantMessageContent content={message.content} streaming={live} isLast={live} />;
  return (
    <div className="flex flex-col items-start gap-1">
      <AssistantMessageContent content={full ? message.content : message.summary} streaming={false} isLast={false} />
      <button type="button" onClick={() => setFull(!full)} className="text-xs font-medium text-muted-foreground hover:text-foreground">
        {full ? "Show less" : "Show full"}
      </button>
    </div>
  );
}

export const AssistantMessage = memo(function AssistantMessage(props: AssistantMessageProps) {
  const { message, side, header, ownerName, answer, live, thinkingLive, verbose, readOnly, askedInPanel, nextUserText } = props;
  const right = side === "right";

  if (message.author?.kind === "contact") {
    return (
      <div className="flex flex-col items-start">
        {header && <AuthorHeader author={message.author} ownerName={ownerName} createdAt={message.createdAt} />}
        <p className="max-w-[85%] rounded-2xl bg-card px-4 py-2.5 text-sm break-words whitespace-pre-wrap">{message.content}</p>
      </div>
    );
  }

  const tools = message.tools ?? [];
  const artifacts = new Set(tools.map((tool) => tool.artifactItemId).filter(Boolean));
  const sources = (message.sources ?? []).filter((id) => !artifacts.has(id));
  const asks = message.asks ?? [];
  const connects = message.connects ?? [];
  const hasText = message.content.trim() !== "";

  return (
    <div className={cx("flex flex-col gap-2", right ? "items-end" : "items-start")} data-message-role="assistant">
      {header && message.author && <AuthorHeader author={message.author} ownerName={ownerName} createdAt={message.createdAt} />}
      <div className="flex w-full min-w-0 flex-col gap-2">
        {verbose && message.reasoning && <ReasoningBlock reasoning={message.reasoning} live={thinkingLive} />}
        {tools.length > 0 && <ToolContext tools={tools} live={live} verbose={verbose} />}
        {(asks.length > 0 || connects.length > 0) && (
          <AskedQuestions asks={asks} connects={connects} answerable={askedInPanel} reply={nextUserText} />
        )}
        {(hasText || (live && tools.length === 0)) && <ReplyText message={message} live={live} shortened={answer && !live} />}
        {sources.length > 0 && <SourceChips ids={sources} />}
      </div>
      {answer && !live && <Footer message={message} previousTimed={props.previousTimed} readOnly={readOnly} figures={props.figures} />}
    </div>
  );
});
