// While a turn runs, each new item the agent writes or opens goes to the document preview pane:
// written ones as produced (so a file the user just closed stays closed until it changes again),
// opened ones as shown. Switching conversations starts the count afresh without opening
// anything of the conversation switched to.
import { useEffect, useRef } from "react";
import { useArtifactPane } from "../../../vault";
import { useAgentChat } from "../../agentChatContext";
import { turnWorkResults } from "../workResults";

export function useWorkResultsInPane(): void {
  const { session, connection } = useAgentChat();
  const { produced, show } = useArtifactPane();
  const seen = useRef<{ sessionId: string | null; count: number }>({ sessionId: session.activeSessionId, count: 0 });
  const results = turnWorkResults(session.messages);
  const count = results.length;
  const newest = results[count - 1];

  useEffect(() => {
    const before = seen.current;
    seen.current = { sessionId: session.activeSessionId, count };
    if (before.sessionId !== session.activeSessionId || count <= before.count || !connection.isPendingTurn || !newest) return;
    const source = { type: "vault" as const, itemId: newest.itemId };
    if (newest.how === "wrote") produced(source);
    else show(source);
    // Only a change in the count is news; the callbacks are stable per pane state.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [session.activeSessionId, count]);
}
