// The conversation on screen: earlier conversations above, the live thread with its pending
// messages, what is happening right now, suggestions, and above the composer what waits for the
// user and what went wrong. Only the rows near the view are drawn, so long threads stay quick.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { cx, Spinner } from "../../../ui";
import { useSession } from "../../../account/sessionState";
import { useNarrowLayout } from "../../../ui/useMediaQuery";
import { useAgentChat } from "../../agentChatContext";
import type { ChatStatus, TurnMeta } from "../../types";
import { toolsSinceLastUser } from "../selectors";
import { AssistantMessage } from "./AssistantMessage";
import { Checklist } from "./Checklist";
import { latestChecklist } from "./checklistItems";
import { FollowupChips } from "./FollowupChips";
import { playHaptic } from "../../../ui/haptics";
import { CompactedSeparator, CompactedSummary, SelfStartedMessage } from "./MarkerRows";
import { MessageNavigator } from "./MessageNavigator";
import { ProgressRows } from "./ProgressRows";
import { rowBuilder, type TranscriptRow } from "./transcriptRows";
import { TurnNotices } from "./TurnNotices";
import { useEarlierConversations } from "../../sessions/sessionHooks";
import { UserMessage } from "./UserMessage";
import { useVerboseMode } from "./verboseMode";
import { WaitingPanel } from "./WaitingPanel";
import { WindowedList } from "./WindowedList";
import { useWorkResultsInPane } from "./useWorkResultsInPane";

const GAP_SPACE = { none: "", author: "pt-6", role: "pt-4", same: "pt-1.5" } as const;

/** When the running turn started (0 while none runs), and the end-of-turn cue when it stops. */
function useTurnStart(pendingTurn: boolean, status: ChatStatus): number {
  const [startedAt, setStartedAt] = useState(0);
  const lastStatus = useRef(status);
  useEffect(() => {
    setStartedAt(pendingTurn ? Date.now() : 0);
  }, [pendingTurn]);
  useEffect(() => {
    const before = lastStatus.current;
    lastStatus.current = status;
    const wasRunning = before === "thinking" || before === "streaming";
    if (wasRunning && status === "error") playHaptic("fail");
    else if (wasRunning && status !== "thinking" && status !== "streaming") playHaptic("done");
  }, [status]);
  return startedAt;
}

interface RowContext {
  verbose: boolean;
  streaming: boolean;
  pendingTurn: boolean;
  anyToolRunning: boolean;
  editAllowed: boolean;
  ownerName: string;
  figuresKey: string | null;
  figures: TurnMeta | null;
}

function MessageRow({ row, context }: { row: TranscriptRow; context: RowContext }) {
  const { message } = row;
  const live = row.last && context.streaming;
  let body: ReactNode;
  switch (row.display) {
    case "compacted":
      body = <CompactedSeparator />;
      break;
    case "summary":
      body = <CompactedSummary message={message} />;
      break;
    case "selfStarted":
      body = <SelfStartedMessage message={message} streaming={live} />;
      break;
    default:
      body =
        message.role === "user" ? (
          <UserMessage
            message={message}
            side={row.side}
            header={row.header}
            ordinal={row.ordinal}
            readOnly={row.readOnly}
            editAllowed={context.editAllowed}
            ownerName={context.ownerName}
          />
        ) : (
          <AssistantMessage
            message={message}
            side={row.side}
            header={row.header}
            ownerName={context.ownerName}
            answer={row.answer}
            live={row.last && context.pendingTurn}
            thinkingLive={row.last && context.pendingTurn && context.anyToolRunning}
            verbose={context.verbose}
            readOnly={row.readOnly}
            askedInPanel={row.inCurrentTurn && !context.pendingTurn}
            nextUserText={row.nextUserText}
            previousTimed={row.previousTimed}
            figures={row.key === context.figuresKey ? context.figures : null}
          />
        );
  }
  return <div className={cx("px-1", GAP_SPACE[row.gap], row.readOnly && "opacity-80")}>{body}</div>;
}

const rowKey = (row: TranscriptRow) => row.key;

export function Transcript({ className }: { className?: string }) {
  const { session, connection, actions } = useAgentChat();
  useWorkResultsInPane();
  const earlier = useEarlierConversations();
  const verbose = useVerboseMode();
  const ownerName = useSession().data?.user.name ?? "";
  const { messages } = session;
  const turnStartedAt = useTurnStart(connection.isPendingTurn, connection.status);
  // Each turn that starts brings the view to the end; one that ends leaves it where it is.
  const lastTurnStart = useRef(0);
  if (turnStartedAt > 0) lastTurnStart.current = turnStartedAt;

  const [buildRows] = useState(rowBuilder);
  const rows = useMemo(() => buildRows(messages, earlier.messages, connection.isStreaming), [buildRows, messages, earlier.messages, connection.isStreaming]);
  const liveTools = useMemo(() => toolsSinceLastUser(messages), [messages]);
  const checklist = useMemo(() => latestChecklist(messages), [messages]);
  const wide = !useNarrowLayout();
  const navigatorEntries = useMemo(
    () => rows.filter((row) => !row.readOnly && row.display === "message" && row.message.role === "user").map((row) => ({ key: row.key, message: row.message })),
    [rows],
  );

  // Turn figures sit under the last reply, once it has stopped streaming.
  let figuresKey: string | null = null;
  if (verbose && !connection.isStreaming && connection.turnMeta) {
    for (let i = rows.length - 1; i >= 0; i -= 1) {
      if (rows[i].answer && !rows[i].readOnly) {
        figuresKey = rows[i].key;
        break;
      }
    }
  }

  const context: RowContext = {
    verbose,
    streaming: connection.isStreaming,
    pendingTurn: connection.isPendingTurn,
    anyToolRunning: liveTools.some((tool) => tool.status === "running"),
    editAllowed: !connection.isPendingTurn && !session.switching && !session.compacting,
    ownerName,
    figuresKey,
    figures: connection.turnMeta,
  };
  const renderRow = (row: TranscriptRow) => <MessageRow row={row} context={context} />;

  const { hasOlder, loading, loadOlder } = earlier;
  const onNearTop = useCallback(() => {
    if (hasOlder && !loading) loadOlder();
  }, [hasOlder, loading, loadOlder]);

  const head =
    loading || hasOlder ? (
      <p className="py-3 text-center text-xs text-muted-foreground">{loading ? "Loading earlier messages…" : "Scroll up for earlier messages"}</p>
    ) : null;

  const lastText = messages.at(-1)?.content ?? "";
  const foot = (
    <div className="flex flex-col px-1 pb-4">
      <ProgressRows
        status={connection.status}
        pendingTurn={connection.isPendingTurn}
        verbose={verbose}
        working={connection.working}
        liveReasoning={connection.liveReasoning}
        liveTools={liveTools}
        lastText={lastText}
        turnStartedAt={turnStartedAt || Date.now()}
        compacting={session.compacting}
        onStop={actions.stopStreaming}
      />
      <FollowupChips />
    </div>
  );

  return (
    <div className={cx("flex min-h-0 flex-col", className)}>
      <div className="relative flex min-h-0 flex-1 flex-col">
        <WindowedList
          className="flex-1"
          items={rows}
          itemKey={rowKey}
          renderItem={renderRow}
          head={head}
          foot={foot}
          jumpKey={`${session.current?.sessionId ?? ""}|${session.openCounter}|${lastTurnStart.current}`}
          endKey={messages.at(-1)}
          onNearTop={onNearTop}
          aside={wide && navigatorEntries.length >= 2 ? (list) => <MessageNavigator list={list} entries={navigatorEntries} /> : undefined}
        />
        {checklist && <Checklist items={checklist} />}
        {session.switching && (
          <div role="status" aria-label="Loading the conversation" className="absolute inset-0 flex items-center justify-center bg-background/60">
            <Spinner />
          </div>
        )}
      </div>
      <div className="flex flex-col gap-2 empty:hidden">
        <WaitingPanel />
        <TurnNotices />
      </div>
    </div>
  );
}
